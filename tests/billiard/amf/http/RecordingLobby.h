#pragma once

// An in-test lobby server on 127.0.0.1: it serves both remoting paths, decodes every call it
// receives and records it, and answers as a test scripts it (by default an envelope with command
// 0 and no message). It runs on its own thread, as a real server would.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "billiard/amf/CommVo.h"
#include "platform/amf/AmfPacket.h"
#include "platform/amf/AmfPacketRemoting.h"

namespace billiard::testing {

class RecordingLobby {
  public:
    static constexpr const char* PLAIN_PATH = "/Pool/mb/amf";
    static constexpr const char* SECURE_PATH = "/Pool/mb/amfsecure";

    struct Received {
        std::string path;
        std::string contentType;
        std::string cookie;
        std::string responseUri;
        bool decoded = false;
        std::string decodeError;
        platform::AmfRemotingMessage message;
    };

    // What the server sends back: raw bytes with a status, or (when `raw` is unset) the packet
    // answering the call with `ack` as the acknowledge message's body, or `error` as its fault.
    struct Reply {
        int status = 200;
        std::optional<std::string> raw;
        RemoteValue body = CommVo{}.toAmf();
        std::optional<platform::AmfErrorMessage> error;
        std::vector<std::pair<std::string, std::string>> headers;
        // the server holds the answer until release() is called
        bool hold = false;
    };
    using Script = std::function<Reply(const Received&)>;

    RecordingLobby() {
        auto handler = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
        _server.Post(PLAIN_PATH, handler);
        _server.Post(SECURE_PATH, handler);
        _server.set_payload_max_length(64u << 20);
        _server.set_keep_alive_max_count(1);
        _server.set_tcp_nodelay(true);  // small answers go out at once, as a lobby server sends them
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~RecordingLobby() {
        release();
        _server.stop();
        _thread.join();
    }

    int port() const { return _port; }
    std::string url(const char* path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }
    std::string plainUrl() const { return url(PLAIN_PATH); }
    std::string secureUrl() const { return url(SECURE_PATH); }

    void script(Script s) {
        std::lock_guard<std::mutex> lock(_mutex);
        _script = std::move(s);
    }
    std::vector<Received> received() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _received;
    }
    size_t count() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _received.size();
    }
    // Lets every held answer go.
    void release() {
        std::lock_guard<std::mutex> lock(_mutex);
        _released = true;
        _cv.notify_all();
    }

    // The packet answering a call with this body.
    static std::string answerBytes(const std::string& responseUri, const RemoteValue& body) {
        platform::AmfAcknowledgeMessage ack;
        ack.body = body;
        auto b = platform::AmfPacketRemoting::result(responseUri, ack).encode();
        return std::string(b.begin(), b.end());
    }
    static RemoteValue envelope(int32_t command, RemoteValue message) {
        CommVo c;
        c.command = command;
        c.message = std::move(message);
        return c.toAmf();
    }

  private:
    void handle(const httplib::Request& req, httplib::Response& res) {
        Received r;
        r.path = req.path;
        r.contentType = req.get_header_value("Content-Type");
        r.cookie = req.get_header_value("Cookie");
        std::string error;
        auto packet = platform::AmfPacket::decode(reinterpret_cast<const uint8_t*>(req.body.data()),
                                                  req.body.size(), &error);
        if (packet) {
            if (auto call = platform::AmfPacketRemoting::readRequest(*packet, &error)) {
                r.decoded = true;
                r.responseUri = call->responseUri;
                r.message = std::move(call->message);
            }
        }
        r.decodeError = error;
        Script script;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _received.push_back(r);
            script = _script;
        }
        Reply reply = script ? script(r) : Reply{};
        if (reply.hold) {
            std::unique_lock<std::mutex> lock(_mutex);
            _cv.wait_for(lock, std::chrono::seconds(20), [this] { return _released; });
        }
        for (const auto& [k, v] : reply.headers) res.set_header(k, v);
        res.status = reply.status;
        if (reply.raw) {
            res.set_content(*reply.raw, platform::AmfPacket::CONTENT_TYPE);
            return;
        }
        std::vector<uint8_t> bytes;
        if (reply.error) {
            bytes = platform::AmfPacketRemoting::fault(r.responseUri, *reply.error).encode();
        } else {
            platform::AmfAcknowledgeMessage ack;
            ack.correlationId = r.message.messageId;
            ack.body = reply.body;
            bytes = platform::AmfPacketRemoting::result(r.responseUri, ack).encode();
        }
        res.set_content(std::string(bytes.begin(), bytes.end()), platform::AmfPacket::CONTENT_TYPE);
    }

    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    mutable std::mutex _mutex;
    std::condition_variable _cv;
    bool _released = false;
    Script _script;
    std::vector<Received> _received;
};

}  // namespace billiard::testing
