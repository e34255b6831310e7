// Qt's translation for a locale: installed where Qt's translations folder
// has one for the locale's language, so that Qt's widgets made afterwards
// speak it, and gone with the object that was returned; nothing where there
// is none, and Qt's English. The layout direction never changes with it.

#include "framework/core/qt_translations.h"

#include "tests/support/modal.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// The buttons of a box with every answer the framework's boxes give, as a
// box made now shows them.
QStringList StandardButtons()
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("caption"), QStringLiteral("text"),
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    return test::ReadMessageBox(&box).buttons;
}

QString QtFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

TEST(QtTranslation, SpeaksTheLocalesLanguageWhereQtHasItAndEnglishElsewhere)
{
    const QStringList english{QStringLiteral("OK"), QStringLiteral("Cancel"), QStringLiteral("Yes"),
                              QStringLiteral("No")};
    ASSERT_EQ(StandardButtons(), english);
    const QTemporaryDir noTranslations;

    struct Case {
        const char* name;
        QLocale locale;
        QString folder;
        bool installed;
        QStringList buttons;
    };
    const Case cases[] = {
        {"Japanese", QLocale(QLocale::Japanese, QLocale::Japan), QtFolder(), true,
         {QStringLiteral("OK"), QStringLiteral("キャンセル"), QStringLiteral("はい(Y)"),
          QStringLiteral("いいえ(N)")}},
        {"German, of Austria", QLocale(QLocale::German, QLocale::Austria), QtFolder(), true,
         {QStringLiteral("OK"), QStringLiteral("Abbrechen"), QStringLiteral("Ja"), QStringLiteral("Nein")}},
        {"Icelandic, which Qt does not translate", QLocale(QLocale::Icelandic, QLocale::Iceland),
         QtFolder(), false, english},
        {"English, whose catalogue is empty", QLocale(QLocale::English, QLocale::UnitedStates),
         QtFolder(), false, english},
        {"C", QLocale::c(), QtFolder(), false, english},
        {"Japanese without the translations installed", QLocale(QLocale::Japanese, QLocale::Japan),
         noTranslations.path(), false, english},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QTranslator> translation = fw::InstallQtTranslation(c.locale, c.folder);
        EXPECT_EQ(translation != nullptr, c.installed);
        EXPECT_EQ(StandardButtons(), c.buttons);

        translation.reset();
        EXPECT_EQ(StandardButtons(), english);
    }
}

TEST(QtTranslation, LeavesTheLayoutDirectionAsItWas)
{
    // A program starts with the direction unset (Auto: left to right until
    // a translation says otherwise); -reverse sets right to left.
    struct Case {
        const char* name;
        QLocale locale;
        Qt::LayoutDirection before, after;
    };
    const Case cases[] = {
        {"Hebrew", QLocale(QLocale::Hebrew, QLocale::Israel), Qt::LayoutDirectionAuto, Qt::LeftToRight},
        {"Arabic", QLocale(QLocale::Arabic, QLocale::Egypt), Qt::LayoutDirectionAuto, Qt::LeftToRight},
        {"Japanese under -reverse", QLocale(QLocale::Japanese, QLocale::Japan), Qt::RightToLeft,
         Qt::RightToLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QGuiApplication::setLayoutDirection(c.before);
        const std::unique_ptr<QTranslator> translation = fw::InstallQtTranslation(c.locale, QtFolder());
        EXPECT_NE(translation, nullptr);
        EXPECT_EQ(QGuiApplication::layoutDirection(), c.after);
    }
    QGuiApplication::setLayoutDirection(Qt::LayoutDirectionAuto);
}

} // namespace
