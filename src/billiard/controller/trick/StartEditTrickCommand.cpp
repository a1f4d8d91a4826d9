/*
 * Opens a trick for editing: the game model and table geometry are set up first, then the balls
 * are laid out or loaded through TrickEditProxy.
 */
#include "billiard/controller/trick/StartEditTrickCommand.h"

#include "billiard/model/TrickEditProxy.h"

namespace billiard {

// A shared pointer is passed on, so edits reach the sender's object; a plain value is copied
// first.
std::shared_ptr<TrickConfigVo> StartEditTrickCommand::recordOf(const platform::mvc::Notification& note) {
    if (const auto* p = note.bodyAs<std::shared_ptr<TrickConfigVo>>()) return *p;
    if (const auto* v = note.bodyAs<TrickConfigVo>()) return std::make_shared<TrickConfigVo>(*v);
    return nullptr;
}

void StartEditTrickCommand::execute(const platform::mvc::Notification& note) {
    std::shared_ptr<TrickConfigVo> record = recordOf(note);
    TrickEditProxy* edit = TrickEditProxy::proxy();
    if (!record || !edit) return;
    if (_svc && _svc->setUpTrickGame) _svc->setUpTrickGame(*record);
    if (_svc && _svc->installTableGeometry) _svc->installTableGeometry();
    // Only negative ids count as new; 0 goes to loadBalls.
    if (record->id < 0) {
        TrickEditProxy::layOutSnapshots(TrickEditProxy::startLayout(record->trickType));
        edit->beginEdit(record);
        return;
    }
    edit->loadBalls(record);
}

}  // namespace billiard
