#include "framework/core/qt_translations.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace fw {

std::unique_ptr<QTranslator> InstallQtTranslation(const QLocale& locale, const QString& folder)
{
    auto translator = std::make_unique<QTranslator>();
    // An English catalogue exists and is empty; installing it would change
    // nothing but cost every text lookup a search.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)
        || translator->isEmpty())
        return nullptr;

    // Installing a translation sets the application's layout direction from
    // it unless one was set: keep the one in force (left to right, or what
    // -reverse asked for).
    const Qt::LayoutDirection direction = QGuiApplication::layoutDirection();
    QGuiApplication::setLayoutDirection(direction);
    if (!QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator;
}

std::unique_ptr<QTranslator> InstallQtTranslation()
{
    return InstallQtTranslation(QLocale::system(), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace fw
