#pragma once

// Loading resources by number. The program installs its module once at
// start-up (tests install trimmed copies); strings that the program's table
// lacks are looked up among the framework's own standard strings.

#include "framework/core/resource_format.h"

#include <QIcon>
#include <QImage>
#include <QString>

#include <optional>

namespace fw {

void SetResourceModule(const rc::Module* module);
const rc::Module* ResourceModule();

// The program's string `id`, else the framework's own, else nothing.
std::optional<QString> LoadString(unsigned id);
// The same, with a missing string read as empty.
QString LoadStringOrEmpty(unsigned id);

const rc::Menu* FindMenu(unsigned id);
const rc::AcceleratorTable* FindAccelerators(unsigned id);
const rc::ToolBar* FindToolBar(unsigned id);
const rc::DialogTemplate* FindDialog(unsigned id);
const rc::Binary* FindBinary(rc::BinaryKind kind, unsigned id);

// Null image or icon when the resource is missing or cannot be decoded.
QImage LoadBitmap(unsigned id);
QIcon LoadIcon(unsigned id);

// The n-th line-break-separated field of a string (n from 0), as the
// document string and the command prompts are read; empty past the last.
QString StringField(const QString& text, int n);

} // namespace fw
