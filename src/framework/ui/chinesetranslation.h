#pragma once

class QCoreApplication;

// Loads Qt's own Chinese translation (qtbase_zh_CN) into the application, so that standard
// buttons read "是", "否", "确定" and so on. False when the translation is not installed; the
// buttons then keep their English texts.
bool installChineseTranslation(QCoreApplication &app);
