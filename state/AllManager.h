#pragma once
// The one process-wide holder of everything that outlives a scene: nickname, gold, what is unlocked
// and selected, the daily sign-in, the switches, the map of the next match and two word lists.
// Static fields only; game code reads and writes them directly. The fields marked "saved" are the
// ones the save file keeps (state/Save.h); whoever changes one of them saves right away.
#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class AllManager {
public:
    AllManager() = delete;

    /// Lengths the map and shop screens index the lock arrays up to; shorter arrays are unusable.
    static constexpr std::size_t kMapCount = 4;
    static constexpr std::size_t kSkinLockCount = 7;      ///< skins 2 to 8 (skin 1 is free)
    static constexpr std::size_t kPedestalLockCount = 7;  ///< pedestals 1 to 7 (0 is the tornado's own)
    /// Longest nickname kept, in characters (code points). The name label shows five; a longer name
    /// in the save file is cut to this many on load, and SetField refuses longer ones.
    static constexpr std::size_t kMaxNameLength = 32;

    static int mapId;                                  ///< map of the next match, 1 to 4 (default 1)
    static std::vector<std::string> enemyNameArray;    ///< 140 rival nicknames, also refused as the player's
    static std::vector<std::string> sensitivityArray;  ///< 10 words a nickname may not equal
    static int adNum;                                  ///< advertising mode; 2 or 3 show the ad buttons (default 0)
    static int playerGold;                             ///< gold balance (saved; default 0)
    static std::vector<bool> mapLockList;              ///< entry i locks map i + 1 (saved; default F,T,T,T)
    static int signinDayNum;                           ///< days claimed in this 7-day sign-in cycle (saved; 0)
    static int day;                                    ///< day of the month of the last daily reset (saved; 0)
    static bool isMaySignin;                           ///< today's sign-in may still be claimed (saved; false)
    static bool isPlayAudio;                           ///< sound effects on (saved; true)
    static bool isPlayShake;                           ///< vibration on (saved; true)
    static std::vector<bool> siknLockArr;              ///< entry i locks skin i + 2 (saved; 7 x true)
    static std::vector<bool> pedestalLockArr;          ///< entry i locks pedestal i + 1 (saved; 7 x true)
    static bool isShowImage;                           ///< the first-match hint is still pending (saved; true)
    static int tornadoNum;                             ///< selected skin, from 1 (saved; default 1)
    static int pedNum;                                 ///< selected pedestal, 0 = own base (saved; default 0)
    static std::string playerName;                     ///< nickname (saved; default "游客")
    static int addGold500Cuont;                        ///< 500-gold ads watched today (saved; 0)
    static int addGold1000Count;                       ///< 1000-gold ads watched today (saved; 0)

    /// Puts every field back to the value it has when the process starts.
    static void ResetToDefaults();
    /// Puts only the saved fields back to their process-start values (the rest stays).
    static void ResetSavedFieldsToDefaults();

    /// Every field by name with its value, for the driver and the tests.
    static nlohmann::json ToJson();
    /// Sets one field by name. Refuses (false, with `error`) unknown names, values of the wrong kind,
    /// ints outside the 32-bit range, text that is not UTF-8, lock arrays shorter than the screens
    /// index, nicknames longer than kMaxNameLength and nickname lists the rival draw cannot use. Arrays are replaced whole.
    static bool SetField(const std::string& name, const nlohmann::json& value, std::string& error);
};
