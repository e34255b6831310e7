#pragma once

// What assistive technology hears of the menus: each item and popup title
// by its text without the mnemonic's brackets ("新規ゲーム(&N)" is spoken
// "新規ゲーム", "バージョン情報 (&A)" "バージョン情報"), where Qt would hand
// the screen reader "新規ゲーム(N)", whose brackets a voice reads out. What
// the menus show stays as it is.

#include <QString>

namespace fw {

// Makes Qt ask here for the interface of a menu's item; once is enough.
void InstallMenuAccess();

// A menu text as spoken: without a bracketed mnemonic "(&N)", its other
// '&' marks gone ("&&" is one '&').
QString SpokenMenuText(const QString& text);

} // namespace fw
