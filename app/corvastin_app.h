#pragma once

// The application: one global object, theApp, made during static
// initialisation. It brings the program's resources, and its start-up
// (InitInstance) chooses the settings store, registers the single document
// template and carries out what the command line asks for. Its command
// table adds the about box and the framework's New and Open; Exit and the
// recent-file commands are the framework's.

#include "framework/docview/application.h"

class CCorvastinApp : public fw::Application {
public:
    CCorvastinApp();
    ~CCorvastinApp() override;

    bool InitInstance() override;
    bool OnCmdMsg(unsigned id, bool run) override;

    void OnAppAbout();
};

extern CCorvastinApp theApp;
