#pragma once

#include "billiard/controller/game/start/StartServices.h"
#include "billiard/controller/init/StartupContext.h"

namespace billiard {

// The start, resume, replay and give-up services answered by the registered models: the room
// catalogue, the player data, the main mediator's scene and dialogs, the configured table, the
// device, the match connection, the asset loader and the lobby server (the two secure steps of the
// device report).
class ShellStartServices : public StartServices {
  public:
    // The context owns the services: they keep a plain pointer back.
    explicit ShellStartServices(StartupContext* ctx) : _ctx(ctx) {}

    std::optional<Room> roomByType(const std::string& roomType) const override;
    int getBetByRoomType(const std::string& roomType) const override;
    int getMinCoinByRoomType(const std::string& roomType) const override;
    bool isLocalMulitRoom(const std::string& roomType) const override;
    void addSyncDatas(const std::vector<SyncDatasVoPtr>& list) override;
    void useComputerAsOpponent() override;

    std::string currentScene() const override;
    void closeMessageDialog() override;
    void showPlayTrick(int trickId) override;
    void showTimeModeStartDialog() override;
    // The start-game dialog open now (the multiple mode's first), empty when none is.
    std::string activeStartDialog() const override;
    bool messageDialogShown() const override;
    void startReviewRecording() override;

    bool socketConnected() const override;
    int socketLastCloseCode() const override;
    void socketDisconnect() override;
    bool isVfCreater() const override;

    void applyTableSettings() override;
    std::string osText() const override;
    int viewBallRadius() const override;
    void setBallScale(double scale) override;
    std::string screenLabel() const override;
    std::string newUuid() override;

    void postAns1(const std::string& id, std::function<void(std::optional<int>)> done) override;
    void postAns2(const std::string& id, const std::string& text,
                  std::function<void(std::optional<int>)> done) override;
    void loadLibrary(const std::string& url, std::function<void(double, double)> progress,
                     std::function<void(bool)> done) override;

  private:
    StartupContext* _ctx;
};

}  // namespace billiard
