#pragma once

// The main of a GUI test program: the tests run headless (offscreen) unless a platform is named,
// inside one QApplication for the whole program.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QMessageBox>
#include <QString>

namespace tavrin::test {

inline QtMessageHandler defaultMessageHandler = nullptr;

// The offscreen platform reports every raise() and size hint it ignores; nothing else is hidden.
inline void quietPlatformNotices(QtMsgType type, const QMessageLogContext& context,
                                 const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support"))) return;
    defaultMessageHandler(type, context, message);
}

// Answers the question before a modified design is replaced (New, Open) with the button of that
// text, when it is showing; true when it was.
inline bool answerReplaceQuestion(const QString& button) {
    auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!alert || alert->objectName() != QLatin1String("replaceDesignAlert")) return false;
    for (QAbstractButton* b : alert->buttons()) {
        if (b->text() == button) {
            b->click();
            return true;
        }
    }
    return false;
}

}  // namespace tavrin::test

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    tavrin::test::defaultMessageHandler =
        qInstallMessageHandler(tavrin::test::quietPlatformNotices);
    return RUN_ALL_TESTS();
}
