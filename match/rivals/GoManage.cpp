/*
 * Sets up a match and keeps its ranking. Awake selects the map variant; Start then resolves the
 * scene references, places the player, collects the leaderboard labels, spawns gold and rivals and
 * ranks once. That order matters, because rivals are kept away from the player's final position
 * and the ranking needs playerList complete. CreateEnemy and MinuteRank share playerList: the
 * first appends to it, the second reorders it in place. A missing map, player or spawn-point
 * parent throws, whereas a missing template just leaves out what it would have made.
 */
#include "match/rivals/GoManage.h"

#include <algorithm>
#include "match/player/TornadoRules.h"
#include "match/rivals/Enemy_Control.h"
#include "platform/core/Random.h"
#include "platform/core/Scenes.h"
#include "platform/device/Log.h"
#include "platform/device/Utf8.h"
#include "state/AllManager.h"

namespace {

// Returns the pointer it was given, so a mandatory look-up can be checked and used in one
// expression.
template <class T>
T* Need(T* p, const char* what) {
    if (!p) throw MissingReference(std::string("missing ") + what);
    return p;
}

/// Instantiates the template at `path` under its own name (no clone suffix), or nullptr.
GameObject* Spawn(const std::string& path) {
    GameObject* tmpl = Resources::Load(path);
    if (!tmpl) return nullptr;
    GameObject* go = Instantiate(tmpl);
    go->name = tmpl->name;
    return go;
}

/// Hangs `child` under `parent` at the local origin, keeping its own local rotation and scale.
void AttachAtOrigin(GameObject* child, Transform* parent) {
    child->transform->SetParent(parent, false);
    child->transform->SetLocalPosition(vec3::zero);
}

}  // namespace

// ---- nicknames ------------------------------------------------------------------------------

std::string GoManage::ShortName(const std::string& name) {
    // Counted in 16-bit text units: a character beyond the basic plane takes two. A pair is never
    // cut in half; the cut then keeps one unit less.
    const std::string text = Utf8::Sanitize(name);
    size_t units = 0, i = 0, cut = 0;
    bool longer = false;
    while (i < text.size()) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        // The lead byte alone gives the sequence length, which relies on the text being
        // well-formed UTF-8. Only 4-byte sequences lie beyond the basic plane, hence w = 2 for
        // them.
        const size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        const size_t w = len == 4 ? 2 : 1;
        // "Tornado" stops at its sixth letter and becomes "Torna...", while a name of exactly 5
        // units is returned whole. Four letters and a 4-byte character would make 6 units, so the
        // cut stays after the fourth letter.
        if (units + w > 5) {
            longer = true;
            break;
        }
        units += w;
        i += len;
        cut = i;
    }
    if (!longer) return text;
    return text.substr(0, cut) + "...";
}

// ---- start-up -------------------------------------------------------------------------------

void GoManage::Awake() {
    _instance = this;
    if (!map) return;
    Transform* m = map->transform;
    // Counting starts at 1, so child 0 keeps its state. mapId is compared with the child index
    // itself: with mapId 2, child 2 is shown if it is tagged "Map", and the other tagged children
    // from index 1 on are hidden.
    for (int i = 1; i < m->childCount(); i++) {
        Transform* child = m->GetChild(i);
        if (!child->CompareTag("Map")) continue;
        if (i == AllManager::mapId) {
            child->gameObject->SetActive(true);
            child->SetPosition(vec3::zero);
        } else {
            child->gameObject->SetActive(false);
        }
    }
}

void GoManage::Start() {
    goldBase = Need(map.get(), "map")->transform->Find("Gold");
    enemys = map->transform->Find("EnemyList");
    GameObject* p = Need(GameObject::Find("Player"), "Player");
    playerCs = p->GetComponent<Player_Control>();
    playerPointBase = Need(GameObject::Find("PlayerPoint"), "PlayerPoint")->transform;

    // Needs playerCs and playerPointBase from the lines above. It throws without a Player_Control,
    // so the code below may use playerCs unchecked.
    PlayerResurgenece();

    // Leaderboard rows: every child of the panel but the last; the last is the player's own row.
    if (rankPanel) {
        const int rows = rankPanel->childCount() - 1;
        for (int i = 0; i < rows; i++) {
            Transform* row = rankPanel->GetChild(i);
            Transform* points = row->GetChild(0);
            // Both lists grow together, so index k means the same row in each. A missing label is
            // stored as null to keep them aligned, and MinuteRank skips it.
            rankNameText_List.emplace_back(row->GetComponent<Text>());
            rankMinuteText_List.emplace_back(points ? points->GetComponent<Text>() : nullptr);
        }
        // The own row is left out of the two lists, so MinuteRank never writes it through them;
        // its texts are set here.
        if (Transform* own = rankPanel->GetChild(rankPanel->childCount() - 1)) {
            if (Text* name = own->GetComponent<Text>(); name && playerCs->playerName_Text)
                name->text = playerCs->playerName_Text->text;
            if (Transform* points = own->GetChild(0))
                if (Text* t = points->GetComponent<Text>()) t->text = std::to_string(playerCs->minute);
        }
    }

    playerList.emplace_back(p->transform);
    if (selfName_Text) selfName_Text->text = AllManager::playerName;

    CreateGold();
    CreateEnemy();
    MinuteRank();
}

// ---- the player's placement ------------------------------------------------------------------

void GoManage::PlayerResurgenece() {
    // Also called for revivals, so it has to undo everything the last life changed and not just
    // fill in defaults.
    Player_Control* pc = Need(playerCs.get(), "Player_Control");
    Transform* player = pc->transform;
    if (pc->camera) pc->camera->SetLocalPosition(Vector3(0.0f, 18.0f, -10.0f));
    // A pull-back still under way belongs to the level the tornado had before.
    pc->isUpdateCmaeraPos = false;
    pc->isDie = false;
    if (pc->SliderValueImage) pc->SliderValueImage->SetFillAmount(0.0f);

    // Whatever sits at child index 1 is taken for the previous effect and destroyed, so the order
    // of the player's children matters.
    if (Transform* old = player->GetChild(1)) Destroy(old->gameObject);

    GameObject* effect = Spawn("TornadoModel/Tornado/Effect_Tornado" + std::to_string(AllManager::tornadoNum));
    if (effect) AttachAtOrigin(effect, player);
    player->SetLocalScale(vec3::one);
    pc->particlesSize = effect ? effect->GetComponent<ParticlesSize>() : nullptr;

    // pedNum 0 keeps the pedestal built into the effect. Otherwise that one is removed first, so
    // that two are not shown together.
    if (effect && AllManager::pedNum != 0) {
        if (Transform* own = effect->transform->Find("pedestal")) Destroy(own->gameObject);
        if (GameObject* ped = Spawn("TornadoModel/Pedestal/Pedestal_Effect" + std::to_string(AllManager::pedNum)))
            AttachAtOrigin(ped, effect->transform);
    }

    if (playerPointBase && playerPointBase->childCount() > 0) {
        // The upper bound of the integer Range is exclusive, so childCount() never comes out as an
        // index. Without spawn points the player stays where it is.
        Transform* point = playerPointBase->GetChild(Random::Range(0, playerPointBase->childCount()));
        player->SetPosition(point->position());
    }

    // A revival starts from a clean level 1: whatever the level had gathered is gone.
    pc->BackToLevelOne();
    pc->minute = 0;
}

// ---- gold and rivals ------------------------------------------------------------------------

void GoManage::CreateGold() {
    GameObject* tmpl = Resources::Load("Model/Gold");
    if (!tmpl) return;
    for (int i = 0; i < goldCount; i++) {
        GameObject* gold = Instantiate(tmpl, goldBase.get());
        gold->transform->SetPosition(rules::RandomSpawnPoint(1.0f));
    }
}

// Each pass draws a position, a behaviour type and a look, then a nickname, and finally enters the
// rival in playerList. Running out of nicknames or lacking the rival template ends the spawning
// early, and rivals already made stay.
void GoManage::CreateEnemy() {
    // Forage radius by behaviour type: type 2 searches farthest, with 10. Types start at 1, so
    // entry 0 is only a filler.
    static const int kRadius[5] = {0, 4, 10, 7, 5};
    const Vector3 playerPos = playerCs ? playerCs->transform->position() : vec3::zero;
    const std::vector<std::string>& names = AllManager::enemyNameArray;
    // With 7 names, indices 0 to 5 can be drawn, enough for 6 rivals at most. An empty list gives
    // -1, and the check below then returns before any draw.
    const int drawable = static_cast<int>(names.size()) - 1;  // the last entry is never drawn

    int counter = 1;
    for (int k = 0; k < enemyCount; k++) {
        // The nickname draw repeats on duplicates: it needs a name not given yet.
        bool nameLeft = false;
        // This search is what guarantees that the open-ended draw further down can finish: at
        // least one drawable name is still free when it starts.
        for (int m = 0; m < drawable && !nameLeft; m++)
            nameLeft = std::find(enemyNameList.begin(), enemyNameList.end(), names[m]) == enemyNameList.end();
        if (!nameLeft) {
            Debug::LogWarning("no unused rival nickname left; " + std::to_string(k) + " rivals spawned");
            return;
        }

        Vector3 spawn;
        // Draws again until the point is at least 30 units from the player. Distances between
        // rivals are not checked, and the loop relies on the map offering points that far away.
        do {
            spawn = rules::RandomSpawnPoint(0.0f);
        } while (vec3::Distance(spawn, playerPos) < 30.0f);

        const int type = Random::Range(1, 5);
        // Four looks: 1 gives effect 1 unchanged, 2 gives one of effects 2 to 8 with its pedestal
        // exchanged for one of 1 to 7, and 3 and 4 give one of effects 2 to 8 with its own
        // pedestal.
        const int g = Random::Range(1, 5);
        GameObject* rival = Spawn("Enemy/Enemy");
        if (!rival) return;

        GameObject* effect = nullptr;
        if (g == 1) {
            effect = Spawn("TornadoModel/Tornado/Effect_Tornado1");
        } else {
            const int h = Random::Range(2, 9);
            effect = Spawn("TornadoModel/Tornado/Effect_Tornado" + std::to_string(h));
            if (g == 2) {
                const int pedestal = Random::Range(1, 8);
                if (effect)
                    if (Transform* own = effect->transform->Find("pedestal")) Destroy(own->gameObject);
                GameObject* ped = Spawn("TornadoModel/Pedestal/Pedestal_Effect" + std::to_string(pedestal));
                if (ped && effect) AttachAtOrigin(ped, effect->transform);
            }
        }
        if (effect) AttachAtOrigin(effect, rival->transform);

        rival->transform->SetParent(enemys.get());
        rival->transform->SetPosition(spawn);
        rival->name = "Enemy" + std::to_string(counter);

        Enemy_Control* ec = rival->GetComponent<Enemy_Control>();
        for (;;) {
            const std::string& entry = names[static_cast<size_t>(Random::Range(0, drawable))];
            bool taken = false;
            // Full entries are compared and recorded, not the shortened label. Since only unused
            // entries are added, at most one can match.
            for (const std::string& given : enemyNameList)
                if (given == entry) {
                    Debug::Log("重复");
                    taken = true;
                }
            if (taken) continue;
            if (ec && ec->enemyName_Text) ec->enemyName_Text->text = ShortName(entry);
            enemyNameList.push_back(entry);
            break;
        }

        if (ec) {
            ec->characterNum = type;
            ec->radius = kRadius[type];
        }
        playerList.emplace_back(rival->transform);
        counter++;
    }
}

// ---- leaderboard ----------------------------------------------------------------------------

int GoManage::PointsOf(Transform* t) {
    // A null entry counts as 0 points and keeps its place in the list, so the ranking can run over
    // it.
    if (!t) return 0;
    if (auto* ec = t->GetComponent<Enemy_Control>()) return ec->minute;
    if (auto* pc = t->GetComponent<Player_Control>()) return pc->minute;
    return 0;
}

// Returns a reference to the label's own text or to the static empty string, so nothing is copied.
// Use it before that label is rewritten.
const std::string& GoManage::NameOf(Transform* t) {
    static const std::string kNone;
    if (!t) return kNone;
    if (auto* ec = t->GetComponent<Enemy_Control>()) return ec->enemyName_Text ? ec->enemyName_Text->text : kNone;
    if (auto* pc = t->GetComponent<Player_Control>()) return pc->playerName_Text ? pc->playerName_Text->text : kNone;
    return kNone;
}

namespace {

/// Puts `s` on the label unless it already reads so.
void Show(Text* label, std::string_view s) {
    // Callers must have checked the label for null.
    if (label->text != s) label->text = s;
}

} // namespace

// A selection sort, highest points first. It moves the entries of playerList itself, so an index
// into that list or a loop over it does not stay valid across a call.
void GoManage::MinuteRank() {
    // Every swallow ranks again: each tornado's points are read once, and the labels are only
    // written where they change.
    const size_t count = playerList.size();
    rankPoints_.resize(count);
    for (size_t i = 0; i < count; i++) rankPoints_[i] = PointsOf(playerList[i]);
    // Written as i + 1 < count because count - 1 would wrap around for an empty list.
    for (size_t i = 0; i + 1 < count; i++) {
        size_t best = i;
        int bestPoints = rankPoints_[i];
        for (size_t j = i + 1; j < count; j++) {
            const int pts = rankPoints_[j];
            // Strictly greater, so a tie alone causes no swap. Tied entries can still change
            // order: points 3a, 3b, 9 become 9, 3b, 3a when the 9 moves to the front.
            if (pts > bestPoints) {
                best = j;
                bestPoints = pts;
            }
        }
        if (best != i) {
            std::swap(playerList[i], playerList[best]);
            // The points move with their entry, so rankPoints_[k] still belongs to playerList[k]
            // when the labels are filled.
            std::swap(rankPoints_[i], rankPoints_[best]);
        }
    }

    // With fewer rows than tornadoes only the leaders are shown; surplus rows keep their text.
    const size_t rows = std::min({rankNameText_List.size(), rankMinuteText_List.size(), count});
    for (size_t k = 0; k < rows; k++) {
        Transform* entry = playerList[k];
        if (Text* label = rankNameText_List[k].get()) Show(label, ShortName(NameOf(entry)));
        if (Text* label = rankMinuteText_List[k].get()) Show(label, std::to_string(rankPoints_[k]));
    }

    // Runs over the whole list and not just the shown rows, because the player may rank below the
    // last row. Index 3 reads as rank 4.
    for (size_t k = 0; k < count; k++) {
        Transform* entry = playerList[k];
        if (entry && entry->GetComponent<Player_Control>() && playerRankName_Text)
            playerRankName_Text->text = std::to_string(k + 1);
    }
}

// ---- delayed re-show ------------------------------------------------------------------------

void GoManage::DelayCall(GameObject* obj) {
    // There is one slot, and the callback shows whatever it holds when the timer fires. The string
    // must match the method's name in the header's CALLS list.
    go = obj;
    Invoke("CerateGameObject", 5.0f);
}

void GoManage::CerateGameObject() {
    Debug::Log(go->name);
    go->SetActive(true);
}
