#pragma once

#include <any>
#include <string>

namespace billiard {

// The notifications the message dialog's buttons send: OK (1), closing (2), third button (3).
struct NoteVo {
    NoteVo() = default;
    NoteVo(std::string n1, std::any o1 = {}, std::string n2 = {}, std::any o2 = {})
        : note1Str(std::move(n1)),
          note1Obj(std::move(o1)),
          note2Str(std::move(n2)),
          note2Obj(std::move(o2)) {}
    std::string note1Str;
    std::any note1Obj;
    std::string note2Str;
    std::any note2Obj;
    std::string note3Str;
    std::any note3Obj;
    std::string note3BtTxt;
    // The closing notification only for the row's exit button, not the close button or back key.
    bool note2OnlyByExitBt = false;
};

}  // namespace billiard
