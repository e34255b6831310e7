#include "app/corvastin_app.h"

#include <QGuiApplication>

int main(int argc, char** argv)
{
    // Ties the windows to the installed desktop entry (its icon and name),
    // which Wayland sessions go by.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.corvastin.Corvastin"));
    return theApp.Run(argc, argv);
}
