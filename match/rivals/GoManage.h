#pragma once
// The match manager: shows the chosen map variant, places the player's tornado with its skin and
// pedestal, scatters the gold, spawns the nine rivals with their nicknames and keeps the list of
// all ten tornadoes that the leaderboard sorts and the rivals scan.
#include <string>
#include <vector>
#include "platform/core/GameObject.h"
#include "platform/ui/UI.h"
#include "match/player/Player_Control.h"

class GoManage : public Behaviour {
public:
    static inline Ref<GoManage> _instance;   ///< the running match manager

    Ref<GameObject> go;                      ///< object waiting to be shown again (DelayCall)
    Ref<GameObject> map;                     ///< parent of the map variants, "Gold" and "EnemyList"
    Ref<Transform> goldBase;                 ///< "Gold" under map: parent of the gold pieces
    Ref<Transform> enemys;                   ///< "EnemyList" under map: parent of the rivals
    std::vector<Ref<Transform>> playerList;  ///< every tornado; most points first after a ranking
    Ref<Transform> playerPointBase;          ///< "PlayerPoint": its children are spawn points
    std::vector<std::string> enemyNameList;  ///< nicknames given to rivals in this match
    Ref<Player_Control> playerCs;            ///< the player tornado
    Ref<Transform> rankPanel;                ///< leaderboard rows; the last child is the player's row
    std::vector<Ref<Text>> rankNameText_List;    ///< name label of each row
    std::vector<Ref<Text>> rankMinuteText_List;  ///< points label of each row
    Ref<Text> playerRankName_Text;           ///< the player's rank
    Ref<Text> selfName_Text;                 ///< the player's nickname
    int goldCount = 150;                     ///< gold pieces per match
    int enemyCount = 9;                      ///< rivals per match

    /// Places the player at a random spawn point at level 1 with 0 points, with the owned skin
    /// and pedestal (match start and every revival).
    void PlayerResurgenece();
    /// Ranks every tornado by points and fills the leaderboard.
    void MinuteRank();
    /// Shows `obj` again in 5 s.
    void DelayCall(GameObject* obj);
    /// Logs and shows the object held in `go`.
    void CerateGameObject();
    /// Scatters the gold pieces.
    void CreateGold();
    /// Spawns the rivals.
    void CreateEnemy();

    /// A nickname as the labels show it: at most 5 text units, else the first 5 and "...".
    static std::string ShortName(const std::string& name);

    FIELDS(GoManage, go, map, goldBase, enemys, playerList, playerPointBase, enemyNameList, playerCs, rankPanel,
           rankNameText_List, rankMinuteText_List, playerRankName_Text, selfName_Text, goldCount, enemyCount)
    CALLS(PlayerResurgenece, MinuteRank, CerateGameObject, CreateGold, CreateEnemy)

protected:
    void Awake() override;
    void Start() override;

private:
    /// The points of a tornado: its Enemy_Control's, else its Player_Control's.
    static int PointsOf(Transform* t);
    /// The current text of a tornado's name label.
    static const std::string& NameOf(Transform* t);

    std::vector<int> rankPoints_;            ///< points of playerList's entries while ranking
};
