#include "app/shell/ui/taboutform.h"

#include "framework/ui/dialogkeys.h"
#include "framework/ui/svgpicture.h"
#include "framework/ui/tzb3dlabel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAboutForm::TAboutForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("关于"));
    auto *layout = new QVBoxLayout(this);

    auto *band = new SvgPicture(QStringLiteral(":/shell/about.svg"), this);
    band->setFixedSize(420, 150);
    auto *bandLayout = new QVBoxLayout(band);
    auto *title = new TZB3DLabel(QStringLiteral("daderozo"), band);
    title->setDrawType(TZB3DLabel::TDrawType::dtHeavyRaised);
    QFont big = title->font();
    big.setPointSize(26);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    QPalette ink = title->palette();
    ink.setColor(QPalette::WindowText, QColor(0, 64, 128));
    title->setPalette(ink);
    bandLayout->addStretch();
    bandLayout->addWidget(title);
    auto *credit = new QLabel(QStringLiteral("单位收支管理系统"), band);
    credit->setAlignment(Qt::AlignCenter);
    bandLayout->addWidget(credit);
    auto *version = new QLabel(QStringLiteral("版本 %1").arg(QCoreApplication::applicationVersion()), band);
    version->setObjectName(QStringLiteral("version"));
    version->setAlignment(Qt::AlignCenter);
    bandLayout->addWidget(version);
    bandLayout->addStretch();
    layout->addWidget(band);

    auto *contact =
        new QLabel(QStringLiteral("技术支持：请与本系统的供应商联系\n使用前请阅读随程序提供的帮助文件"), this);
    contact->setAlignment(Qt::AlignCenter);
    layout->addWidget(contact);
    auto *ok = new QPushButton(QStringLiteral("确定[F3]"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    (new DialogKeys(this))->bind(Qt::Key_F3, ok);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
