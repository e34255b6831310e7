// The framework's message box: its buttons and icon by the caller's flags,
// what closing it in each way answers, its caption, its text shown so that
// nothing in it reorders it, and the one-pass replacement of %1 and %2.

#include "framework/dialogs/message_box.h"

#include "framework/core/constants.h"
#include "framework/core/resources.h"
#include "framework/docview/application.h"
#include "tests/support/modal.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace fw;

// The ways a case dismisses the box. The two Click values stand for a position in the case's
// button list, not for an answer, so ClickFirst presses OK in one box and Yes in another.
enum class Close { Enter, Esc, CloseBox, ClickFirst, ClickSecond };

// One box to open and what it must show and answer. The button captions serve twice: as the
// expected captions in their order, and as the names by which CloseBy finds the button to click.
struct BoxCase {
    const char* name;
    unsigned type;
    Close close;
    QMessageBox::Icon icon;
    QStringList buttons;
    int result;
};

// Dismisses the open box so that the blocked MessageBox call can return. QStringList::value gives
// an empty string past the end, so ClickSecond belongs only with a case that lists two buttons.
void CloseBy(QWidget* box, Close how, const QStringList& buttons)
{
    switch (how) {
    case Close::Enter:
        test::PressKey(box, Qt::Key_Return);
        break;
    case Close::Esc:
        test::PressKey(box, Qt::Key_Escape);
        break;
    case Close::CloseBox:
        test::CloseWindow(box);
        break;
    case Close::ClickFirst:
        test::ClickButton(box, buttons.value(0));
        break;
    case Close::ClickSecond:
        test::ClickButton(box, buttons.value(1));
        break;
    }
}

TEST(MessageBox, ButtonsIconAndAnswerFollowTheFlags)
{
    const QStringList ok{QStringLiteral("OK")};
    const QStringList okCancel{QStringLiteral("OK"), QStringLiteral("Cancel")};
    const QStringList yesNo{QStringLiteral("Yes"), QStringLiteral("No")};
    // Flags that name no icon have a default that depends on the buttons: Warning for OK and
    // OK/Cancel, Question for Yes/No. Esc and the close box give the refusing answer where there
    // is one, IDCANCEL or IDNO, and IDOK where OK is the only button.
    const BoxCase cases[] = {
        {"OK box, Enter", MB_OK, Close::Enter, QMessageBox::Warning, ok, IDOK},
        {"OK box, Esc", MB_OK, Close::Esc, QMessageBox::Warning, ok, IDOK},
        {"OK box, close box", MB_OK, Close::CloseBox, QMessageBox::Warning, ok, IDOK},
        {"OK box, clicked", MB_OK, Close::ClickFirst, QMessageBox::Warning, ok, IDOK},
        {"named exclamation", MB_ICONEXCLAMATION, Close::Esc, QMessageBox::Warning, ok, IDOK},
        {"named information", MB_OK | MB_ICONASTERISK, Close::Esc, QMessageBox::Information, ok, IDOK},
        {"named error", MB_OK | MB_ICONHAND, Close::Enter, QMessageBox::Critical, ok, IDOK},
        {"OK/Cancel, Cancel", MB_OKCANCEL, Close::ClickSecond, QMessageBox::Warning, okCancel, IDCANCEL},
        {"OK/Cancel, Esc", MB_OKCANCEL, Close::Esc, QMessageBox::Warning, okCancel, IDCANCEL},
        {"OK/Cancel, Enter", MB_OKCANCEL, Close::Enter, QMessageBox::Warning, okCancel, IDOK},
        {"Yes/No, Yes", MB_YESNO | MB_ICONEXCLAMATION, Close::ClickFirst, QMessageBox::Warning, yesNo, IDYES},
        {"Yes/No, No", MB_YESNO | MB_ICONQUESTION, Close::ClickSecond, QMessageBox::Question, yesNo, IDNO},
        {"Yes/No, Esc answers No", MB_YESNO, Close::Esc, QMessageBox::Question, yesNo, IDNO},
        {"Yes/No, close box answers No", MB_YESNO, Close::CloseBox, QMessageBox::Question, yesNo, IDNO},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::MessageBoxInfo seen;
        // Registered before the call, because MessageBox returns only once the box is closed. The
        // box is read first and dismissed second, while its widgets still exist.
        test::OnNextModal([&](QWidget* box) {
            seen = test::ReadMessageBox(box);
            CloseBy(box, c.close, c.buttons);
        });
        EXPECT_EQ(fw::MessageBox(QStringLiteral("終了"), c.type), c.result);
        EXPECT_TRUE(seen.isMessageBox);
        EXPECT_EQ(seen.text, QStringLiteral("終了"));
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.buttons, c.buttons);
        // The box must be gone by the time the answer is back, or the next case would start with a
        // modal window still open.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST(MessageBox, TextIsShownAsItStands)
{
    // Starts as a value the test does not accept, so the check fails if the callback never runs or
    // the widget is no QMessageBox.
    Qt::TextFormat format = Qt::AutoText;
    test::OnNextModal([&](QWidget* box) {
        if (auto* messageBox = qobject_cast<QMessageBox*>(box))
            format = messageBox->textFormat();
        test::PressKey(box, Qt::Key_Escape);
    });
    // Under AutoText, Qt would take the tags for markup and show a bold name without them.
    fw::MessageBox(QStringLiteral("<b>a.txt</b> already exists."), MB_YESNO);
    EXPECT_EQ(format, Qt::PlainText);
}

TEST(MessageBox, CharactersThatReorderTheTextShowAsTheirCodes)
{
    // U+202E RIGHT-TO-LEFT OVERRIDE would make "reportfdp.exe" read
    // "reportexe.pdf"; U+2067 RIGHT-TO-LEFT ISOLATE, U+200F RIGHT-TO-LEFT
    // MARK. Hebrew letters are text, not control, and stay.
    QString text;
    test::OnNextModal([&](QWidget* box) {
        text = test::ReadMessageBox(box).text;
        test::PressKey(box, Qt::Key_Return);
    });
    fw::MessageBox(QString::fromUtf8("“report\u202Efdp.exe” \u2067x\u200F שלום"));
    // Each control becomes its code in angle brackets, for example U+200F becomes <U+200F>. The
    // curly quotes and the Hebrew word come back unchanged.
    EXPECT_EQ(text, QString::fromUtf8("“report<U+202E>fdp.exe” <U+2067>x<U+200F> שלום"));
}

TEST(MessageBox, CaptionIsTheApplicationNameElseTheExecutableName)
{
    // Opens a box for each call and takes its title while it is open, so the same check can run
    // before, during and after the life of an Application.
    auto caption = [] {
        QString seen;
        test::OnNextModal([&](QWidget* box) {
            seen = box->windowTitle();
            test::PressKey(box, Qt::Key_Escape);
        });
        fw::MessageBox(QStringLiteral("x"));
        return seen;
    };
    // Precondition of the next check: an Application left over from elsewhere would supply its own
    // name as the caption.
    ASSERT_EQ(GetApp(), nullptr);
    EXPECT_EQ(caption(), QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    {
        // The inner scope ends the Application before the last check, which must see the
        // executable's name again.
        Application app("Corvastin");
        EXPECT_EQ(caption(), QStringLiteral("Corvastin"));
    }
    // Spells the name out, so this line ties the test to an executable called test_framework,
    // while the first check follows whatever the file is called.
    EXPECT_EQ(caption(), QStringLiteral("test_framework"));
}

TEST(MessageBox, StringMessagesReplaceTheirArguments)
{
    QString text;
    test::OnNextModal([&](QWidget* box) {
        text = test::ReadMessageBox(box).text;
        test::PressKey(box, Qt::Key_Return);
    });
    EXPECT_EQ(fw::MessageBox(AFX_IDP_PARSE_INT_RANGE, MB_ICONEXCLAMATION, QStringLiteral("0"), QStringLiteral("3")),
              IDOK);
    EXPECT_EQ(text, QStringLiteral("Please enter an integer between 0 and 3."));
}

TEST(MessageBox, FormattingReplacesEachMarkerOnce)
{
    struct Case {
        const char* format;
        QStringList args;
        const char* expected;
    };
    // The third case shows why one pass matters: %2 becomes x and %1 becomes a literal %2, which
    // is not looked at again. Replacing %1 and then %2 in turn would end in "x stays: x". A marker
    // without an argument vanishes, and a percent sign without a digit stays, doubled or not.
    const Case cases[] = {
        {"between %1 and %2.", {"0", "3"}, "between 0 and 3."},
        {"%2 before %1", {"a", "b"}, "b before a"},
        {"an argument's own %2 stays: %1", {"%2", "x"}, "an argument's own x stays: %2"},
        {"missing %3 is empty", {"a", "b"}, "missing  is empty"},
        {"100% and %% and %", {}, "100% and %% and %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatMessageString(QString::fromUtf8(c.format), c.args), QString::fromUtf8(c.expected));
    }
}

} // namespace
