#include "safety/tool/archivetool.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    ArchiveTool tool(out, err, isatty(STDERR_FILENO) != 0);
    return tool.run(app.arguments().mid(1));
}
