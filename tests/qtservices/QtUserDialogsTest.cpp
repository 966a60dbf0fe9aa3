/*
 * Drives QtUserDialogs through real Qt modal dialogs. Each test first calls whenDialogOpens and
 * then calls the dialog method, which blocks in the dialog's own event loop. That loop fires the
 * polling timer, and the timer clicks, fills or closes the dialog so the call can return with its
 * answer. The other order would hang, because the call does not return while its dialog is open.
 */
#include "qtservices/QtUserDialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Acts on the dialog that the real implementation opens, once it is up.
void whenDialogOpens(std::function<void(QWidget*)> act) {
    // The timer has no parent; it deletes itself after its one use.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // Polls every 5 ms, because the dialog exists only once the blocking call has opened it.
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            // Stops before acting, so closing the dialog cannot fire a second act on a later modal
            // widget.
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start();
}

TEST(QtUserDialogsTest, MessageBoxShowsTextCaptionAndButtonsAndReturnsTheAnswer) {
    QtUserDialogs dialogs;
    QString text, caption;
    int buttons = 0;
    whenDialogOpens([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        // A failed ASSERT only returns from this lambda, not from the test.
        ASSERT_NE(box, nullptr);
        text = box->text();
        caption = box->windowTitle();
        buttons = box->standardButtons();
        box->button(QMessageBox::No)->click();
    });
    const auto answer = dialogs.messageBox(nullptr, "Go on?\r\n\r\nReally?", "Tandorel",
                                           UserDialogs::Icon::None, UserDialogs::Buttons::YesNo);
    EXPECT_EQ(answer, UserDialogs::Answer::No);
    // The message's "\r\n" pairs come out as plain newlines.
    EXPECT_EQ(text, "Go on?\n\nReally?");
    EXPECT_EQ(caption, "Tandorel");
    EXPECT_EQ(buttons, int(QMessageBox::Yes | QMessageBox::No));
}

TEST(QtUserDialogsTest, InputBoxReturnsTheTextOrEmptyWhenCancelled) {
    QtUserDialogs dialogs;
    whenDialogOpens([](QWidget* dialog) {
        dialog->findChild<QLineEdit*>()->setText("xml");
        qobject_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(dialogs.inputBox(nullptr, "Extension?", "Tandorel", "mpp"), "xml");
    // A new watcher is needed for each dialog, since the first one has deleted itself.
    whenDialogOpens([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    // Cancelling gives an empty string, not the default "mpp".
    EXPECT_EQ(dialogs.inputBox(nullptr, "Extension?", "Tandorel", "mpp"), "");
}

TEST(QtUserDialogsTest, InputBoxBreaksThePromptAtCarriageReturns) {
    QtUserDialogs dialogs;
    QString label, title, value;
    whenDialogOpens([&](QWidget* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        ASSERT_NE(input, nullptr);
        label = input->labelText();
        title = input->windowTitle();
        value = input->textValue();
        input->reject();
    });
    dialogs.inputBox(nullptr, "Enter file extension to load:\r\r(* for all files)", "Tandorel",
                     "mpp");
    // A lone "\r" also becomes a newline, so "\r\r" gives a blank line.
    EXPECT_EQ(label, "Enter file extension to load:\n\n(* for all files)");
    EXPECT_EQ(title, "Tandorel");
    EXPECT_EQ(value, "mpp");
}

} // namespace
