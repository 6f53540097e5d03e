/*
 * Carries out automation requests against a running Engine. Run reads a line, Handle parses it and
 * turns exceptions into error answers, and Op finds the handler by name and gives it a Ctx, the
 * request and an answer that already says ok. A handler reports failure by throwing, and the
 * partly filled answer is then dropped, though changes already made to the game stay. Run advances
 * no frames itself, so under it game time moves on inside handlers that call Frame, such as load,
 * frames, drag and key.
 */
#include "app/Driver.h"
#include <cmath>
#include <iostream>
#include <map>
#include <stdexcept>
#include "platform/anim/Animator.h"
#include "platform/bridge/HostBridge.h"
#include "platform/engine/Engine.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/device/Log.h"
#include "platform/input/VirtualJoystick.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UI.h"
#include "platform/ui/UISystem.h"
#include "services/SdkManager.h"
#include "state/AllManager.h"

using nlohmann::json;

namespace {
// Its text becomes the "error" of the answer: Handle catches it through std::exception, so it must
// stay derived from that.
struct DriverError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// ---- reading requests ---------------------------------------------------------------------------

const json& Need(const json& req, const char* key) {
    // The test must come first, because operator[] on a const json does not handle a missing key.
    // The returned reference points into req and is valid no longer than req is.
    if (!req.contains(key)) throw DriverError(std::string("missing argument \"") + key + "\"");
    return req[key];
}
std::string NeedString(const json& req, const char* key) {
    const json& v = Need(req, key);
    // Checked by hand so that the message names the argument; get would throw a type error that
    // does not.
    if (!v.is_string()) throw DriverError(std::string("\"") + key + "\" must be a string");
    return v.get<std::string>();
}
double NeedNumber(const json& req, const char* key) {
    const json& v = Need(req, key);
    // Integers and fractions both pass; a numeric string such as "5" is refused.
    if (!v.is_number()) throw DriverError(std::string("\"") + key + "\" must be a number");
    return v.get<double>();
}
// A number the game keeps as a float: refused when it is not finite as a float (1e300 is).
float NeedFloat(const json& req, const char* key) {
    const float v = static_cast<float>(NeedNumber(req, key));
    if (!std::isfinite(v)) throw DriverError(std::string("\"") + key + "\" must be a finite number within the range of a float");
    return v;
}
// A value of another type counts as absent, so "name": 5 gives "" just as a missing name does.
std::string OptionalString(const json& req, const char* key) {
    return req.contains(key) && req[key].is_string() ? req[key].get<std::string>() : "";
}

// Does not return null, so callers use the result unchecked.
GameObject* NeedObject(const json& req) {
    std::string path = NeedString(req, "path");
    GameObject* go = FindByPath(path);
    if (!go) throw DriverError("no object at path \"" + path + "\"");
    return go;
}

template <class T>
T* NeedComponent(GameObject* go, const char* what) {
    // Looks on this object itself, not on its parents or children: a path to a button's label does
    // not find the button.
    T* c = go->GetComponent<T>();
    if (!c) throw DriverError(std::string("the object \"") + ObjectPath(go) + "\" has no " + what);
    return c;
}

Component* NeedNamedComponent(GameObject* go, const std::string& type) {
    Component* c = go->GetComponentByTypeName(type);
    if (!c) throw DriverError("the object \"" + ObjectPath(go) + "\" has no component " + type);
    return c;
}

// ---- describing objects -------------------------------------------------------------------------

json Vec(const Vector3& v) { return json::array({v.x, v.y, v.z}); }

// Shared by Describe and OpGet, so an animator's integers have the same form in both places.
json Ints(const Animator& a) {
    json ints = json::object();
    for (const auto& [name, value] : a.integers()) ints[name] = value;
    return ints;
}

json Describe(GameObject* go) {
    json j;
    j["name"] = go->name;
    j["path"] = ObjectPath(go);
    j["tag"] = go->tag;
    j["layer"] = go->layer;
    j["active"] = go->activeSelf();
    j["activeInHierarchy"] = go->activeInHierarchy();
    j["position"] = Vec(go->transform->position());
    j["localPosition"] = Vec(go->transform->localPosition());
    j["localScale"] = Vec(go->transform->localScale());
    // Direct children by name, without descending further; a client asks for a child's own path to
    // go deeper.
    json kids = json::array();
    for (Transform* c : go->transform->children()) kids.push_back(c->gameObject->name);
    j["children"] = kids;
    json comps = json::array();
    for (auto& c : go->components()) comps.push_back(c->TypeName());
    j["components"] = comps;
    // From here on a key is present just when the object has the component, so a missing "fill"
    // means no Image and not an amount of 0.
    if (auto* t = go->GetComponent<Text>()) j["text"] = t->text;
    if (auto* i = go->GetComponent<Image>()) j["fill"] = i->fillAmount();
    if (auto* g = go->GetComponent<Graphic>()) j["color"] = json::array({g->color.r, g->color.g, g->color.b, g->color.a});
    if (auto* b = go->GetComponent<Button>()) j["interactable"] = b->interactable;
    if (auto* a = go->GetComponent<Animator>()) j["ints"] = Ints(*a);
    return j;
}

// ---- what a pointer can reach ---------------------------------------------------------------------

// The button, toggle or input field a press on `hit` goes to (the first enabled one up the tree).
Behaviour* PressTarget(GameObject* hit) {
    // A null hit skips the loop and gives null, so the result of a raycast that met nothing can be
    // passed straight in.
    for (Transform* t = hit ? hit->transform : nullptr; t; t = t->parent()) {
        GameObject* go = t->gameObject;
        // The test is on enabled, not interactable: a greyed-out button still stops the climb, so
        // nothing behind it in the tree receives the press. A disabled one is passed over.
        if (auto* b = go->GetComponent<Button>(); b && b->isEnabled()) return b;
        if (auto* tg = go->GetComponent<Toggle>(); tg && tg->isEnabled()) return tg;
        if (auto* f = go->GetComponent<InputField>(); f && f->isEnabled()) return f;
    }
    return nullptr;
}

// Why a real pointer could not press `b`, or "" when it could: the button must be shown and
// interactable, and some point of it on the screen must not be covered by another element.
std::string WhyUnreachable(Button* b) {
    if (!b->isActiveAndEnabled()) return "it is not shown";
    if (!b->interactable) return "it is not interactable";
    // Without a UI system there is no layout or raycast to ask, so the two flags above decide.
    if (!UISystem::IsInstalled()) return "";
    auto* rt = b->GetComponent<RectTransform>();
    if (!rt) return "it is not a UI element";
    // Must precede worldRect, so that the rectangle reflects changes made since the last frame.
    UISystem::LayoutNow();
    const Rect r = rt->worldRect();
    const Vector2 canvas = EventSystem::CanvasSize();
    GameObject* cover = nullptr;
    // The centre and four inner points are tried, and one free point is enough. For a button at x
    // 100 with width 200 the x values are 200, 150 and 250.
    for (Vector2 f : {Vector2(0.5f, 0.5f), Vector2(0.25f, 0.25f), Vector2(0.75f, 0.25f), Vector2(0.25f, 0.75f),
                      Vector2(0.75f, 0.75f)}) {
        const Vector2 p(r.x + r.width * f.x, r.y + r.height * f.y);
        // A point outside the canvas cannot be pressed, so it neither passes the button nor names
        // a cover.
        if (p.x < 0.0f || p.y < 0.0f || p.x > canvas.x || p.y > canvas.y) continue;
        GameObject* hit = EventSystem::RaycastTopmost(p);
        // Compares the press target and not the hit itself, because the topmost element may be a
        // label inside the button; climbing from it still arrives at b.
        if (PressTarget(hit) == b) return "";
        // Keeps the first cover met, so the message names what lies over the centre when something
        // does.
        if (hit && !cover) cover = hit;
    }
    return cover ? "it is covered by \"" + ObjectPath(cover) + "\"" : "it is off the screen";
}

// ---- the operations -------------------------------------------------------------------------------

struct Ctx {
    Engine& engine;
    // A reference to the flag that Run's loop tests, handed down through Handle and Op.
    bool& quit;
    // Returns after the frames have run, so a handler can read their results at once. An n of 0
    // runs none.
    void Frames(int n) {
        for (int i = 0; i < n; i++) engine.Frame();
    }
};

using OpFn = void (*)(Ctx&, const json& req, json& out);

// Just raises the flag; the answer is still written before Run tests it and stops.
void OpQuit(Ctx& c, const json&, json&) { c.quit = true; }

void OpScene(Ctx&, const json&, json& out) { out["scene"] = SceneManager::GetActiveSceneName(); }

void OpLoad(Ctx& c, const json& req, json& out) {
    std::string name = NeedString(req, "scene");
    // Refuses an unknown name before anything is requested or a frame is spent.
    if (!c.engine.scenes().Has(name)) throw DriverError("no scene named \"" + name + "\"");
    SceneManager::LoadScene(name);
    c.Frames(1); // the load happens at the end of this frame
    out["scene"] = SceneManager::GetActiveSceneName();
}

void OpFrames(Ctx& c, const json& req, json& out) {
    double n = NeedNumber(req, "n");
    // Tested as a double before the cast, since converting an out-of-range double to int is
    // undefined. 3.0 passes, 2.5 does not.
    if (!(n >= 0 && n <= 1e7) || n != std::floor(n)) throw DriverError("\"n\" must be a whole number from 0 to 10000000");
    c.Frames(static_cast<int>(n));
    out["frame"] = Time::frameCount();
    out["time"] = Time::time();
}

void OpSeconds(Ctx& c, const json& req, json& out) {
    double s = NeedNumber(req, "s");
    if (!(s >= 0 && s <= 1e5)) throw DriverError("\"s\" must be between 0 and 100000");
    // Sixty frames make one second, rounded to the nearest frame: 0.5 gives 30, 0.01 gives 1 (from
    // 0.6) and 0.005 gives 0. The upper limit comes to 6,000,000 frames, which fits an int.
    c.Frames(static_cast<int>(std::lround(s * 60.0)));
    out["frame"] = Time::frameCount();
    out["time"] = Time::time();
}

void OpGet(Ctx&, const json& req, json& out) {
    GameObject* go = NeedObject(req);
    // Merges the description into the answer, so the "ok" already there stays.
    out.update(Describe(go));
    if (!req.contains("component")) return;
    if (!req["component"].is_string()) throw DriverError("\"component\" must be a string");
    Component* c = NeedNamedComponent(go, req["component"].get<std::string>());
    json fields = json::object();
    LambdaFieldVisitor v([&](const char* name, FieldAccess& f) { fields[name] = f.Get(); });
    c->VisitFields(v);
    // Added after the visit, so these two replace a visited field of the same name.
    if (auto* b = dynamic_cast<Behaviour*>(c)) fields["enabled"] = b->isEnabled();
    if (auto* a = dynamic_cast<Animator*>(c)) fields["ints"] = Ints(*a);
    out["fields"] = fields;
}

void OpSet(Ctx&, const json& req, json&) {
    GameObject* go = NeedObject(req);
    Component* c = NeedNamedComponent(go, NeedString(req, "component"));
    std::string field = NeedString(req, "field");
    const json& value = Need(req, "value");
    bool found = false;
    std::string error;
    bool ok = false;
    LambdaFieldVisitor v([&](const char* name, FieldAccess& f) {
        // Once a field has matched, later ones are skipped, so one request sets at most one field.
        if (found || field != name) return;
        // Kept apart from ok, so that an unknown field and a refused value give different errors.
        found = true;
        ok = f.Set(value, error);
    });
    c->VisitFields(v);
    // A field the component itself exposes as "enabled" goes first; otherwise the name means the
    // component's own switch, changed through SetEnabled.
    if (!found && field == "enabled") {
        if (!value.is_boolean()) throw DriverError("\"enabled\" takes a boolean");
        c->SetEnabled(value.get<bool>());
        found = ok = true;
    }
    if (!found) throw DriverError("the component " + std::string(c->TypeName()) + " has no field \"" + field + "\"");
    if (!ok) throw DriverError("cannot set " + field + ": " + error);
    // A new value may give a resting behaviour work again, or change a collider's shape.
    if (auto* b = dynamic_cast<Behaviour*>(c)) b->WakeFixedUpdate();
    if (Collider* col = c->AsCollider()) col->ValuesChanged();
}

void OpFind(Ctx& c, const json& req, json& out) {
    std::string name = OptionalString(req, "name"), tag = OptionalString(req, "tag"),
                component = OptionalString(req, "component");
    if (name.empty() && tag.empty() && component.empty()) throw DriverError("find needs \"name\", \"tag\" or \"component\"");
    json paths = json::array();
    c.engine.world().ForEachObject(
        [&](GameObject* go) {
            // The filters are joined by "and", and an empty one lets everything through: with just
            // a tag given, name and component play no part.
            if ((name.empty() || go->name == name) && (tag.empty() || go->tag == tag) &&
                (component.empty() || go->GetComponentByTypeName(component)))
                paths.push_back(ObjectPath(go));
            return true;
        },
        true);
    out["paths"] = paths;
}

void OpState(Ctx&, const json&, json& out) { out["state"] = AllManager::ToJson(); }

void OpSetState(Ctx&, const json& req, json&) {
    std::string field = NeedString(req, "field");
    std::string error;
    if (!AllManager::SetField(field, Need(req, "value"), error)) throw DriverError(error);
}

void OpStick(Ctx& c, const json& req, json&) {
    const float x = NeedFloat(req, "x"), y = NeedFloat(req, "y");
    VirtualJoystick* stick = nullptr;
    c.engine.world().ForEachObject(
        [&](GameObject* go) {
            // Overwritten at each object, so the visit has to end at the first joystick; going on
            // would replace it with null at the next object without one.
            stick = go->GetComponent<VirtualJoystick>();
            return stick == nullptr;
        },
        false);
    if (!stick) throw DriverError("no joystick in the scene");
    // Runs no frame, so the game responds in frames that later requests run.
    stick->SetScriptDirection(Vector2(x, y));
}

void OpLog(Ctx&, const json&, json& out) { out["lines"] = Debug::TakeLines(); }

void OpScreenshot(Ctx& c, const json& req, json& out) {
    std::string file = NeedString(req, "file");
    std::string error;
    // Asked first, so a headless run gets a message that says how to get a window.
    if (!c.engine.backend().HasWindow()) throw DriverError("screenshots need a window (run without --headless)");
    if (!c.engine.backend().Screenshot(file, error)) throw DriverError("screenshot failed: " + error);
    out["file"] = file;
}

void OpClick(Ctx&, const json& req, json& out) {
    GameObject* go = NeedObject(req);
    Button* b = NeedComponent<Button>(go, "Button");
    std::string why = WhyUnreachable(b);
    if (!why.empty()) throw DriverError("a pointer cannot press \"" + ObjectPath(go) + "\": " + why);
    // Calls the button directly, with no pointer input and no frame; the check above is what holds
    // it to presses a player could make.
    out["clicked"] = b->Press();
}

void OpToggle(Ctx&, const json& req, json& out) {
    GameObject* go = NeedObject(req);
    Toggle* t = NeedComponent<Toggle>(go, "Toggle");
    const json& on = Need(req, "on");
    if (!on.is_boolean()) throw DriverError("\"on\" must be a boolean");
    if (!t->interactable || !go->activeInHierarchy()) throw DriverError("the toggle is not interactable");
    t->SetIsOn(on.get<bool>());
    // Read back and not echoed, so the client sees the state the toggle ended up in.
    out["on"] = t->isOn();
}

void OpType(Ctx&, const json& req, json& out) {
    GameObject* go = NeedObject(req);
    InputField* f = NeedComponent<InputField>(go, "InputField");
    f->SetTextAsTyped(NeedString(req, "text"));
    // Reports the text the field holds afterwards, which need not equal what was sent.
    out["text"] = f->text;
}

void OpDrag(Ctx& c, const json& req, json&) {
    GameObject* go = NeedObject(req);
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt) throw DriverError("the object \"" + ObjectPath(go) + "\" is not a UI element");
    const float dx = NeedFloat(req, "dx"), dy = NeedFloat(req, "dy");
    InputState& in = c.engine.input();
    Rect r = rt->worldRect();
    Vector2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    Vector2 start = EventSystem::CanvasToWindow(centre);
    // dx and dy are canvas units. Mapping both ends and subtracting keeps the scale and cancels
    // the offset: in a window 1.5 times the canvas, a dx of 100 becomes 150, or 15 a step.
    Vector2 delta = EventSystem::CanvasToWindow(centre + Vector2(dx, dy)) - start;
    const int steps = 10;
    in.pointerPosition = start;
    in.pointerDown = in.pointerHeld = true;
    // The press gets a frame of its own before the pointer moves. With ten moves and the release,
    // a drag takes 12 frames.
    c.engine.Frame();
    for (int i = 1; i <= steps; i++) {
        // Worked out from start each time, so rounding errors do not add up and step 10 ends at
        // start + delta.
        Vector2 p = start + delta * (static_cast<float>(i) / steps);
        // Must come before the position is overwritten, or the delta would be zero.
        in.pointerDelta = p - in.pointerPosition;
        in.pointerPosition = p;
        in.pointerHeld = true;
        c.engine.Frame();
    }
    in.pointerHeld = false;
    in.pointerUp = true;
    c.engine.Frame();
}

// A key pressed in one frame and released in the next, as the keyboard would.
void OpKey(Ctx& c, const json& req, json& out) {
    std::string name = NeedString(req, "key");
    KeyCode key = KeyFromName(name);
    // This also guards the arrays below, which are indexed by the key's value.
    if (key == KeyCode::None) throw DriverError("no key named \"" + name + "\"");
    InputState& in = c.engine.input();
    const auto k = static_cast<size_t>(key);
    in.keyDown[k] = in.keyHeld[k] = true;
    c.engine.Frame();
    in.keyHeld[k] = false;
    in.keyUp[k] = true;
    c.engine.Frame();
    out["frame"] = Time::frameCount();
}

void OpBridge(Ctx&, const json&, json& out) { out["texts"] = HostBridge::TakeSentTexts(); }

// "ran" says whether a request was waiting for the reward, so that its callback ran.
void OpGrant(Ctx&, const json& req, json& out) {
    std::string key = NeedString(req, "key");
    // Asked before the grant, because delivering it may use the callback up.
    out["ran"] = HostBridge::HasCallback(key);
    HostBridge::ReportGranted(key);
    // Delivers now instead of leaving it to a frame, so the next request already sees the reward.
    HostBridge::DeliverPending();
}

// A host message to the game's receiver by operation name, as the host app would send it.
void OpHost(Ctx&, const json& req, json&) {
    std::string name = NeedString(req, "name");
    std::string arg = OptionalString(req, "arg");
    if (!SdkManager::Dispatch(name, arg)) throw DriverError("no host message named \"" + name + "\"");
}

// Built on the first call and shared afterwards. A new operation needs a function above and an
// entry here, under a name not yet taken.
const std::map<std::string, OpFn, std::less<>>& Ops() {
    static const std::map<std::string, OpFn, std::less<>> ops = {
        {"quit", OpQuit},         {"scene", OpScene},       {"load", OpLoad},
        {"frames", OpFrames},     {"seconds", OpSeconds},   {"get", OpGet},
        {"set", OpSet},           {"find", OpFind},         {"state", OpState},
        {"set_state", OpSetState}, {"stick", OpStick},      {"log", OpLog},
        {"screenshot", OpScreenshot}, {"click", OpClick},   {"toggle", OpToggle},
        {"type", OpType},         {"drag", OpDrag},         {"key", OpKey},
        {"bridge", OpBridge},     {"grant", OpGrant},       {"host", OpHost},
    };
    return ops;
}

} // namespace

json Driver::Op(const json& req, bool& quit) {
    std::string op = NeedString(req, "op");
    auto it = Ops().find(op);
    if (it == Ops().end()) throw DriverError("unknown op \"" + op + "\"");
    json out = {{"ok", true}};
    Ctx ctx{engine_, quit};
    it->second(ctx, req, out);
    return out;
}

json Driver::Handle(const std::string& line, bool& quit) {
    // Every line gets its answer, a blank one too: a client waiting for it must not hang.
    if (line.find_first_not_of(" \t\r") == std::string::npos) return {{"ok", false}, {"error", "an empty line is no request"}};
    json req;
    try {
        // Parsed apart from the operation, so that malformed text and a failed request read
        // differently.
        req = json::parse(line);
    } catch (const std::exception& e) {
        return {{"ok", false}, {"error", std::string("not a JSON object: ") + e.what()}};
    }
    // Valid JSON such as [1] gets this far; the handlers look arguments up by key and need an
    // object.
    if (!req.is_object()) return {{"ok", false}, {"error", "a request must be a JSON object"}};
    try {
        // Also catches exceptions thrown by game code while a handler runs frames, so the session
        // goes on.
        return Op(req, quit);
    } catch (const std::exception& e) {
        return {{"ok", false}, {"error", e.what()}};
    }
}

int Driver::Run(std::istream& in, std::ostream& out) {
    std::string line;
    bool quit = false;
    // quit is tested before reading, so no line after the quit request is consumed. A last line
    // without a newline is still answered.
    while (!quit && std::getline(in, line)) {
        json answer = Handle(line, quit);
        // Indent -1 keeps the answer on one line, as the protocol needs. Invalid UTF-8 is
        // replaced, because dump would otherwise throw here, outside Handle's try. The flush
        // matters too: a client waiting for a buffered answer would send nothing more, and both
        // sides would stall.
        out << answer.dump(-1, ' ', false, json::error_handler_t::replace) << "\n" << std::flush;
    }
    return 0;
}
