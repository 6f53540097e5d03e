// The host's lines on any bytes, handed to the game's receiver as a connected host's would be:
// nothing crashes, and gold and the counters stay within what they can hold.
#include <cstddef>
#include <cstdint>

#include "platform/bridge/HostConnection.h"
#include "services/SdkManager.h"
#include "state/AllManager.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    UseScratchDataFolder();
    HostConnection::SetMessageHandler([](const std::string& op, const std::string& arg) { SdkManager::Dispatch(op, arg); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HostConnection::Feed(reinterpret_cast<const char*>(data), size);
    HostConnection::Feed("\n", 1);  // the last line ends with the input
    if (AllManager::playerGold < 0 || AllManager::addGold500Cuont < 0 || AllManager::addGold1000Count < 0) __builtin_trap();
    Debug::TakeLines();
    return 0;
}
