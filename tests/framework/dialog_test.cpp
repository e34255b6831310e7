// Dialogs from templates: the font and dialog units, the placement of the
// controls, the buttons and keys that close a dialog, and the owner a
// dialog runs over. Driven by clicks and keys through the window system.

#include "framework/dialogs/dialog.h"

#include "framework/core/constants.h"
#include "framework/core/resources.h"
#include "framework/dialogs/dialog_units.h"
#include "framework/dialogs/message_box.h"
#include "framework/docview/application.h"
#include "framework/docview/frame_window.h"
#include "tests/support/modal.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace fw;
using rc::ControlKind;

// Runs dialogs built from a resource module that is put together in memory: one template with an
// icon, a text and three buttons. The fixture installs that module before each of its tests and
// puts the former one back afterwards. DoModal does not return until the dialog ends, so a test
// first hands OnNextModal a callback, which examines the open window and then closes it; results
// are compared once DoModal is back. The font test needs no module and calls DialogFont directly.
constexpr unsigned kButtonsDialog = 200;
constexpr unsigned kIconId = 5;
constexpr int kApplyId = 1234;
constexpr int kApplyResult = 77;
constexpr std::uint32_t kChild = WS_CHILD | WS_VISIBLE;

// Positions and sizes are in dialog units. The order matters: the placement test pairs the
// window's controls with these rows by index. The icon row names its picture by kIconId in the
// last field.
const rc::DialogItem kButtonsItems[] = {
    {ControlKind::Icon, IDC_STATIC, "", 7, 7, 20, 20, kChild | SS_ICON, 0, kIconId},
    {ControlKind::LeftText, IDC_STATIC, "相手：１ ゲーム開始", 36, 9, 60, 8, kChild | SS_LEFT, 0, 0},
    {ControlKind::DefPushButton, IDOK, "OK", 7, 40, 50, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 62, 40, 50, 14, kChild | WS_TABSTOP, 0, 0},
    {ControlKind::PushButton, kApplyId, "適用", 117, 40, 50, 14, kChild | WS_TABSTOP, 0, 0},
};

// WS_SYSMENU is what the placement test's close button rests on; no maximize style is given, and
// the test expects no such button.
constexpr std::uint32_t kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

// These live at namespace scope because the installed module is used through a pointer long after
// SetUp has returned.
std::vector<rc::DialogTemplate> g_dialogs;
std::vector<rc::Binary> g_binaries;
rc::Module g_module;

// An icon file holding one 32 x 32 image stored as PNG.
const QByteArray& IconFile()
{
    // Built once and kept for the whole run: SetUp stores a raw pointer to these bytes, which a
    // temporary array would leave dangling.
    static const QByteArray file = [] {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(qRgb(200, 30, 30));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        QByteArray ico;
        // Low byte first, as the icon format wants: 32 becomes the bytes 32, 0.
        auto put16 = [&ico](int v) { ico.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF)); };
        auto put32 = [&](int v) { put16(v & 0xFFFF); put16(v >> 16 & 0xFFFF); };
        // The 6-byte file header: a reserved zero, type 1 for an icon, and one image.
        put16(0), put16(1), put16(1);
        // The directory entry starts with width and height, then no palette count and a reserved
        // byte.
        ico.append(char(32)).append(char(32)).append(char(0)).append(char(0));
        // One plane, 32 bits a pixel, the length of the PNG and its offset. The offset is 22, the
        // header's 6 bytes plus this single 16-byte entry, so the picture must follow at once.
        put16(1), put16(32), put32(int(png.size())), put32(6 + 16);
        return ico + png;
    }();
    return file;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept so that TearDown can restore it and tests outside this fixture do not see the
        // module made here.
        m_previous = ResourceModule();
        // The size leaves a margin of 7 units: the third button ends at 117 + 50 = 167 of 174
        // across and at 40 + 14 = 54 of 61 down.
        g_dialogs = {{kButtonsDialog, 0, 0, 174, 61, kDialogStyle, 0, "ボタン", "MS UI Gothic", 9, 0,
                      false, 1, kButtonsItems}};
        g_binaries = {{rc::BinaryKind::IconGroup, kIconId,
                       reinterpret_cast<const unsigned char*>(IconFile().constData()),
                       std::size_t(IconFile().size())}};
        g_module = {};
        g_module.dialogs = g_dialogs;
        g_module.binaries = g_binaries;
        SetResourceModule(&g_module);
    }
    void TearDown() override { SetResourceModule(m_previous); }

private:
    const rc::Module* m_previous = nullptr;
};

// A dialog with a command table: its third button ends it with a value of
// its own.
class ButtonsDialog : public Dialog {
public:
    explicit ButtonsDialog(QWidget* parent = nullptr) : Dialog(kButtonsDialog, parent) {}

    // The own table is tried first, and ids it lacks, such as IDOK and IDCANCEL, go on to the
    // base, which the OK and Cancel cases depend on.
    bool OnCmdMsg(unsigned id, bool run) override
    {
        static constexpr CommandEntry<ButtonsDialog> table[] = {
            {kApplyId, &ButtonsDialog::OnApply},
        };
        return Dispatch(*this, table, id, run) || Dialog::OnCmdMsg(id, run);
    }

private:
    // The value given here is what DoModal returns; 77 cannot be mistaken for IDOK or IDCANCEL.
    void OnApply() { EndDialog(kApplyResult); }
};

struct FontCase {
    const char* name;
    int points;
    int weight;
    bool italic;
};

TEST(DialogFont, TemplateFontsMapOntoAJapaneseFamilyKeepingSizeWeightAndSlant)
{
    const FontCase cases[] = {
        {"MS Shell Dlg", 8, 400, false},
        {"MS UI Gothic", 9, 0, false},
        {"No Such Font", 10, 700, true},
        {"", 8, 0, false},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.name);
        const rc::DialogTemplate dialog{1, 0, 0, 10, 10, kDialogStyle, 0, "", c.name, c.points,
                                        c.weight, c.italic, 1, {}};
        const QFont font = DialogFont(dialog);
        EXPECT_TRUE(QFontDatabase::writingSystems(font.family()).contains(QFontDatabase::Japanese))
            << font.family().toStdString();
        EXPECT_EQ(font.pointSize(), c.points);
        // A weight of 0 in a template means none was asked for and must come out as normal; other
        // values, such as 700, are taken over as they are.
        EXPECT_EQ(font.weight(), c.weight == 0 ? QFont::Normal : QFont::Weight(c.weight));
        EXPECT_EQ(font.italic(), c.italic);
        // What is asked for is what is drawn: the family is installed.
        EXPECT_EQ(QFontInfo(font).family(), font.family());
    }
}

TEST_F(DialogTest, ControlsArePlacedInDialogUnitsOfTheDialogFont)
{
    ButtonsDialog dialog;
    // The checks sit in the callback, so without this flag the test would pass even if the
    // callback had never run.
    bool checked = false;
    test::OnNextModal([&](QWidget* window) {
        checked = true;
        // Taken from the font the window really has, so the expected rectangles hold whichever
        // installed family was chosen.
        const DialogBaseUnits units = BaseUnitsOf(window->font());
        EXPECT_EQ(units.y, QFontMetrics(window->font()).height());
        EXPECT_EQ(window->size(), MapDialogRect(units, 0, 0, 174, 61).size());
        EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "fixed size";
        EXPECT_EQ(window->windowTitle(), QStringLiteral("ボタン"));
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

        // The controls, in the order they were made.
        std::vector<QWidget*> controls;
        // The window may have other children; those without a control id did not come from the
        // template and are passed over.
        for (QObject* child : window->children())
            if (child->isWidgetType() && child->property(kControlIdProperty).isValid())
                controls.push_back(static_cast<QWidget*>(child));
        // Must hold before the loop, which uses the same index for both lists.
        ASSERT_EQ(controls.size(), std::size(kButtonsItems));
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const rc::DialogItem& item = kButtonsItems[i];
            QWidget* control = controls[i];
            SCOPED_TRACE(item.text);
            EXPECT_EQ(control->property(kControlIdProperty).toInt(), item.id);
            const QRect expected = MapDialogRect(units, item.x, item.y, item.cx, item.cy);
            EXPECT_EQ(control->pos(), expected.topLeft());
            if (item.kind == ControlKind::Icon) {
                // The template's 20 x 20 units set only the icon's place, not its size.
                EXPECT_EQ(control->size(), QSize(32, 32)) << "a picture takes its icon's size";
                auto* picture = qobject_cast<QLabel*>(control);
                ASSERT_NE(picture, nullptr);
                // A pixel from the middle shows that the icon file was really decoded, not just
                // that a label of the right size exists.
                EXPECT_EQ(picture->pixmap().toImage().pixel(16, 16), qRgb(200, 30, 30));
                continue;
            }
            EXPECT_EQ(control->size(), expected.size());
            // The template's Japanese texts fit the controls drawn for them.
            EXPECT_LE(QFontMetrics(control->font()).horizontalAdvance(QString::fromUtf8(item.text)),
                      control->width());
        }
        test::PressKey(window, Qt::Key_Escape);
    });
    dialog.DoModal();
    EXPECT_TRUE(checked);
}

struct CloseCase {
    const char* name;
    std::function<void(QWidget*)> act;
    int result;
};

TEST_F(DialogTest, ButtonsKeysAndTheCloseBoxEndTheDialog)
{
    const CloseCase cases[] = {
        {"OK clicked", [](QWidget* w) { test::ClickButton(w, QStringLiteral("OK")); }, IDOK},
        {"Cancel clicked", [](QWidget* w) { test::ClickButton(w, QStringLiteral("Cancel")); }, IDCANCEL},
        {"a command button", [](QWidget* w) { test::ClickButton(w, QStringLiteral("適用")); }, kApplyResult},
        {"Enter", [](QWidget* w) { test::PressKey(w, Qt::Key_Return); }, IDOK},
        {"keypad Enter", [](QWidget* w) { test::PressKey(w, Qt::Key_Enter, Qt::KeypadModifier); }, IDOK},
        {"Esc", [](QWidget* w) { test::PressKey(w, Qt::Key_Escape); }, IDCANCEL},
        {"close box", [](QWidget* w) { test::CloseWindow(w); }, IDCANCEL},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonsDialog dialog;
        // Registered before DoModal, since nothing after that call runs until the action has ended
        // the dialog.
        test::OnNextModal(c.act);
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialog.Window(), nullptr);
        // A modal window left behind would block input to the next case.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// A main window that counts the clicks and the command that reach it.
class ProbeFrame : public FrameWindow {
public:
    ProbeFrame()
    {
        auto* command = new QAction(this);
        command->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
        addAction(command);
        QObject::connect(command, &QAction::triggered, this, [this] { ++commands; });
    }

    int presses = 0;
    int commands = 0;

protected:
    // Counts the press without passing it on to the base class.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

TEST_F(DialogTest, WithoutAParentTheMainWindowOwnsTheDialogAndTakesNoInputMeanwhile)
{
    Application app("Corvastin");
    ProbeFrame frame;
    frame.setGeometry(200, 150, 500, 400);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // From here on a dialog or message box made without a parent finds this frame as its owner.
    app.SetMainWindow(&frame);

    ButtonsDialog dialog;
    QWidget* owner = nullptr;
    QPoint centre;
    test::OnNextModal([&](QWidget* window) {
        owner = window->parentWidget();
        centre = window->frameGeometry().center();
        // The click and both shortcuts come while the dialog is still open; Escape must be last,
        // or they would reach a frame that is free to take them.
        test::Click(&frame, {250, 200});
        test::PressKey(window, Qt::Key_N, Qt::ControlModifier);
        test::PressKey(&frame, Qt::Key_N, Qt::ControlModifier);
        test::PressKey(window, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(owner, &frame);
    // Centring halves odd differences, so a pixel or so of rounding is allowed in each direction.
    EXPECT_LE((centre - frame.frameGeometry().center()).manhattanLength(), 2);
    EXPECT_EQ(frame.presses, 0);
    EXPECT_EQ(frame.commands, 0);
    // Closed, the dialog hands the keyboard back to the window it covered.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &frame);

    // A message box with no dialog open is owned by the main window too.
    QWidget* boxOwner = nullptr;
    test::OnNextModal([&](QWidget* box) {
        boxOwner = box->parentWidget();
        test::Click(&frame, {250, 200});
        test::PressKey(box, Qt::Key_Escape);
    });
    // Escape gives IDOK here, unlike in the dialog above, where it gives IDCANCEL.
    EXPECT_EQ(fw::MessageBox(QStringLiteral("終了")), IDOK);
    EXPECT_EQ(boxOwner, &frame);
    EXPECT_EQ(frame.presses, 0);

    // The probes see input once nothing modal is open.
    QCoreApplication::processEvents();
    // The same click and shortcut as before now count once each, which proves that the zeros above
    // came from the modal windows and not from probes that never work.
    test::Click(&frame, {250, 200});
    test::PressKey(&frame, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(frame.presses, 1);
    EXPECT_EQ(frame.commands, 1);
}

TEST_F(DialogTest, WithNoOwnerTheDialogIsCentredOnTheScreen)
{
    ButtonsDialog dialog;
    QPoint centre;
    test::OnNextModal([&](QWidget* window) {
        centre = window->frameGeometry().center();
        test::PressKey(window, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The available area leaves out panels and docks, so its centre can differ from that of the
    // full screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((centre - screen.center()).manhattanLength(), 2);
}

} // namespace
