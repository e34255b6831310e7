#include "app/corvastin_app.h"
#include "app/usage.h"

#include <QGuiApplication>

int main(int argc, char** argv)
{
    // --help and --version are answered before anything needs a display.
    if (const std::optional<int> answered = AnswerInfoRequest(argc, argv))
        return *answered;
    // Ties the windows to the installed desktop entry (its icon and name),
    // which Wayland sessions go by.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.corvastin.Corvastin"));
    return theApp.Run(argc, argv);
}
