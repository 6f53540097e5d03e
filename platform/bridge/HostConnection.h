#pragma once
// An outside program as the host application: on the desktop a local program can play the part
// of the phone app that shows advertisements, over a Unix-domain stream socket whose path the user
// gives (`--host PATH`). The host listens on the path; the game connects. Nothing but a local
// socket is ever opened: no network.
//
// Protocol: one UTF-8 text line per message, ended by "\n" (a "\r" before it is dropped).
//
//   game → host   every text the host bridge sends, exactly as sent, one per line:
//                   OpenVantorLogo                 a screen or panel was opened
//                   CloseSomePanel                 ... or closed
//                   RewardOnAdRsurgenceButton      please show a rewarded advertisement
//
//   host → game   grant <rewardKey>     the reward was granted: the callback that the request
//                                       registered runs once, before the next frame
//                                       e.g. "grant RewardOnAdRsurgenceButton"
//                 call <Op> <arg>       a host message to the game's receiver, by operation name,
//                                       with one text argument (the rest of the line after one
//                                       space; may be empty or hold spaces)
//                                       e.g. "call AddGold500", "call ReissuePropCall 3"
//
// Lines longer than 4096 bytes, lines that are not valid UTF-8, empty verbs and unknown verbs are
// logged and ignored. When the host closes the connection (or it fails), that is logged once and
// the game goes on with no host: notices go nowhere and requests only register their callbacks.
//
// The socket is polled once per frame from an engine input hook, before any behaviour runs;
// nothing ever blocks. Texts the host is slow to take are kept in order and sent later.
// Everything runs on the game-loop thread.
#include <functional>
#include <string>

class Engine;

namespace HostConnection {

/// Longest line accepted from the host, in bytes (without the line end).
constexpr size_t kMaxLineBytes = 4096;

using MessageHandler = std::function<void(const std::string& op, const std::string& arg)>;

/// Connects to the host listening at `path` (a Unix-domain stream socket), installs the socket as
/// the host bridge's transport and polls it every frame of `engine`. An earlier connection is
/// closed first. False, with a reason in `error`, when the path is unusable or nobody listens there.
bool Connect(Engine& engine, const std::string& path, std::string& error);

/// Where "call <Op> <arg>" lines go (the game hands them to its receiver). Without a handler they
/// are logged and dropped.
void SetMessageHandler(MessageHandler handler);

bool IsConnected();

/// Sends what is waiting and handles every complete line the host has sent. The per-frame hook
/// calls this; it is harmless without a connection.
void Poll();

/// Closes the connection (quietly) and takes the socket off the host bridge.
void Disconnect();

/// Handles bytes as if the host had sent them: every complete line at once, a partial line when
/// its end comes (tests and fuzzing).
void Feed(const char* data, size_t size);

} // namespace HostConnection
