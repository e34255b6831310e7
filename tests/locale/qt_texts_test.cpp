// The program in the user's locale, in process: what Qt's widgets say by
// themselves (the file dialogs' labels and buttons, the replace question,
// the message boxes' buttons) follows the locale where Qt has a translation,
// while the framework's texts (the dialogs' titles, the filter, the proposed
// name, the range message) and the program's stay as they are.
//
// Each test runs in the locale that ctest's environment makes for it (see
// tests/CMakeLists.txt): Qt reads the locale once a process.

#include "app/corvastin_app.h"
#include "framework/core/constants.h"
#include "framework/docview/frame_window.h"
#include "tests/framework/shell_test_support.h"
#include "tests/support/modal.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QLocale>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// What a user reads in the windows that the program's commands open.
struct Texts {
    // Framework and program: the same in every locale.
    QString mainTitle;
    QString openTitle, openFilter;
    QString saveTitle, saveProposed, saveFilter;
    QString rangeCaption, rangeText;
    // Qt's own.
    QStringList openLabels; // look in, file name, files of type
    QString openButton, openCancel;
    QString saveButton, saveCancel;
    QString replaceQuestion;
    QStringList replaceButtons, rangeButtons;
};

// Qt's texts in English, and in Japanese from qtbase_ja.qm; mnemonic marks
// are left out, as test::ClickButton and test::ReadMessageBox leave them.
struct QtLanguage {
    QStringList openLabels;
    QString open, save, cancel;
    QString replaceQuestion; // %1: the file's name
    QStringList yesNo;
    QString ok;
};

const QtLanguage kEnglish{
    {QStringLiteral("Look in:"), QStringLiteral("File name:"), QStringLiteral("Files of type:")},
    QStringLiteral("Open"),
    QStringLiteral("Save"),
    QStringLiteral("Cancel"),
    QStringLiteral("%1 already exists.\nDo you want to replace it?"),
    {QStringLiteral("Yes"), QStringLiteral("No")},
    QStringLiteral("OK"),
};

const QtLanguage kJapanese{
    {QStringLiteral("アドレス:"), QStringLiteral("ファイル名(N):"), QStringLiteral("ファイルの種類:")},
    QStringLiteral("開く(O)"),
    QStringLiteral("保存(S)"),
    QStringLiteral("キャンセル"),
    QStringLiteral("%1 は既に存在します。\n置き換えますか?"),
    {QStringLiteral("はい(Y)"), QStringLiteral("いいえ(N)")},
    QStringLiteral("OK"),
};

QString ButtonText(QFileDialog* dialog, QDialogButtonBox::StandardButton which)
{
    auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QAbstractButton* button = box != nullptr ? box->button(which) : nullptr;
    return button != nullptr ? test::WithoutMnemonic(button->text()) : QStringLiteral("<none>");
}

QString ChildText(QWidget* window, const char* name)
{
    if (auto* label = window->findChild<QLabel*>(QLatin1String(name)))
        return test::WithoutMnemonic(label->text());
    if (auto* combo = window->findChild<QComboBox*>(QLatin1String(name)))
        return combo->currentText();
    if (auto* edit = window->findChild<QLineEdit*>(QLatin1String(name)))
        return edit->text();
    return QStringLiteral("<none>");
}

// Starts the program and goes, by keys and clicks, through Open (cancelled
// by its Cancel button), a new game whose setup dialog is confirmed with
// nothing chosen (the range message, answered OK; then Esc), and Save As
// onto `existing` (the replace question, answered No; then Cancel); ends
// it with Exit. Each button is clicked by the text expected of `qt`, so a
// button that reads otherwise fails the test.
Texts WalkThroughTheDialogs(const QtLanguage& qt, const QString& existing)
{
    Texts seen;
    bool ran = false;
    QTimer::singleShot(0, qApp, [&] {
        ran = true;
        fw::FrameWindow* frame = theApp.MainWindow();
        ASSERT_NE(frame, nullptr);
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        seen.mainTitle = frame->windowTitle();

        test::OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            seen.openTitle = dialog->windowTitle();
            seen.openFilter = ChildText(dialog, "fileTypeCombo");
            seen.openLabels = {ChildText(dialog, "lookInLabel"), ChildText(dialog, "fileNameLabel"),
                               ChildText(dialog, "fileTypeLabel")};
            seen.openButton = ButtonText(dialog, QDialogButtonBox::Open);
            seen.openCancel = ButtonText(dialog, QDialogButtonBox::Cancel);
            test::ClickButton(dialog, qt.cancel);
        });
        test::PressKey(frame, Qt::Key_O, Qt::ControlModifier);

        test::OnNextModal([&](QWidget* setup) {
            test::OnNextModal(
                [&](QWidget* box) {
                    const test::MessageBoxInfo info = test::ReadMessageBox(box);
                    seen.rangeCaption = info.caption;
                    seen.rangeText = info.text;
                    seen.rangeButtons = info.buttons;
                    test::ClickButton(box, qt.ok);
                },
                5000, setup);
            test::PressKey(setup, Qt::Key_Return);
            test::PressKey(setup, Qt::Key_Escape);
        });
        test::PressKey(frame, Qt::Key_N, Qt::ControlModifier);

        test::OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            seen.saveTitle = dialog->windowTitle();
            seen.saveFilter = ChildText(dialog, "fileTypeCombo");
            seen.saveProposed = ChildText(dialog, "fileNameEdit");
            seen.saveButton = ButtonText(dialog, QDialogButtonBox::Save);
            seen.saveCancel = ButtonText(dialog, QDialogButtonBox::Cancel);

            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            // Set, not typed: the name completer's popup would take the Return.
            name->setText(existing);
            test::OnNextModal(
                [&](QWidget* box) {
                    const test::MessageBoxInfo info = test::ReadMessageBox(box);
                    seen.replaceQuestion = info.text;
                    seen.replaceButtons = info.buttons;
                    test::ClickButton(box, qt.yesNo.value(1));
                },
                5000, dialog);
            test::PressKey(dialog, Qt::Key_Return);
            test::ClickButton(dialog, qt.cancel);
        });
        test::PressKey(frame, Qt::Key_S, Qt::ControlModifier);

        frame->SendCommand(fw::ID_APP_EXIT);
    });

    char name[] = "corvastin";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(theApp.Run(1, argv), 0);
    EXPECT_TRUE(ran);
    return seen;
}

void ExpectTexts(const QtLanguage& qt)
{
    SCOPED_TRACE(QLocale::system().uiLanguages().join(u',').toStdString());
    shelltest::Scratch scratch;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch.Path("config"));
    const QString existing = scratch.File("existing", "someone's data");

    const Texts seen = WalkThroughTheDialogs(qt, existing);

    EXPECT_EQ(seen.mainTitle, "Corvastin - Untitled");
    EXPECT_EQ(seen.openTitle, "Open");
    EXPECT_EQ(seen.openFilter, "All Files (*.*)");
    EXPECT_EQ(seen.saveTitle, "Save As");
    EXPECT_EQ(seen.saveProposed, "Untitled");
    EXPECT_EQ(seen.saveFilter, "All Files (*.*)");
    EXPECT_EQ(seen.rangeCaption, "Corvastin");
    EXPECT_EQ(seen.rangeText, "Please enter an integer between 0 and 3.");

    EXPECT_EQ(seen.openLabels, qt.openLabels);
    EXPECT_EQ(seen.openButton, qt.open);
    EXPECT_EQ(seen.openCancel, qt.cancel);
    EXPECT_EQ(seen.saveButton, qt.save);
    EXPECT_EQ(seen.saveCancel, qt.cancel);
    EXPECT_EQ(seen.replaceQuestion, qt.replaceQuestion.arg(QStringLiteral("existing")));
    EXPECT_EQ(seen.replaceButtons, qt.yesNo);
    EXPECT_EQ(seen.rangeButtons, QStringList{qt.ok});
    EXPECT_EQ(shelltest::Content(existing), "someone's data");
}

TEST(QtTexts, FollowAJapaneseLocale)
{
    ExpectTexts(kJapanese);
}

TEST(QtTexts, StayEnglishWhereQtHasNoTranslation)
{
    ExpectTexts(kEnglish);
}

} // namespace
