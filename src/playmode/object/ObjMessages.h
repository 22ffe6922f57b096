// Texts that the note objects and the note builder show on the error screen.
#pragma once

namespace playmode::object {

constexpr const char* kBuildErrorMessage = "譜面作成中にエラーが発生しました";
constexpr const char* kBuildErrorMessageLine = "譜面作成中にエラーが発生しました\n";
constexpr const char* kSystemErrorMessage =
    "システムエラーが発生しました。\nDEBUGLOG.txtを保存して、ソフト制作者にご連絡お願いします。";

}  // namespace playmode::object
