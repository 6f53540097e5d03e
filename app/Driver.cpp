#include "app/Driver.h"
#include <cmath>
#include <iostream>
#include <stdexcept>
#include "platform/bridge/HostBridge.h"
#include "platform/engine/Engine.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/device/Log.h"
#include "platform/input/VirtualJoystick.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UI.h"
#include "services/SdkManager.h"
#include "state/AllManager.h"

using nlohmann::json;

namespace {
struct DriverError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const json& Need(const json& req, const char* key) {
    if (!req.contains(key)) throw DriverError(std::string("missing argument \"") + key + "\"");
    return req[key];
}
std::string NeedString(const json& req, const char* key) {
    const json& v = Need(req, key);
    if (!v.is_string()) throw DriverError(std::string("\"") + key + "\" must be a string");
    return v.get<std::string>();
}
double NeedNumber(const json& req, const char* key) {
    const json& v = Need(req, key);
    if (!v.is_number()) throw DriverError(std::string("\"") + key + "\" must be a number");
    return v.get<double>();
}

GameObject* NeedObject(const json& req) {
    std::string path = NeedString(req, "path");
    GameObject* go = FindByPath(path);
    if (!go) throw DriverError("no object at path \"" + path + "\"");
    return go;
}

template <class T>
T* NeedComponent(GameObject* go, const char* what) {
    T* c = go->GetComponent<T>();
    if (!c) throw DriverError(std::string("the object \"") + ObjectPath(go) + "\" has no " + what);
    return c;
}

json Vec(const Vector3& v) { return json::array({v.x, v.y, v.z}); }

json Describe(GameObject* go) {
    json j;
    j["name"] = go->name;
    j["tag"] = go->tag;
    j["layer"] = go->layer;
    j["active"] = go->activeSelf();
    j["activeInHierarchy"] = go->activeInHierarchy();
    j["position"] = Vec(go->transform->position());
    j["localPosition"] = Vec(go->transform->localPosition());
    j["localScale"] = Vec(go->transform->localScale());
    json kids = json::array();
    for (Transform* c : go->transform->children()) kids.push_back(c->gameObject->name);
    j["children"] = kids;
    json comps = json::array();
    for (auto& c : go->components()) comps.push_back(c->TypeName());
    j["components"] = comps;
    if (auto* t = go->GetComponent<Text>()) j["text"] = t->text;
    if (auto* i = go->GetComponent<Image>()) j["fill"] = i->fillAmount();
    if (auto* b = go->GetComponent<Button>()) j["interactable"] = b->interactable;
    return j;
}

Component* NeedNamedComponent(GameObject* go, const std::string& type) {
    Component* c = go->GetComponentByTypeName(type);
    if (!c) throw DriverError("the object \"" + ObjectPath(go) + "\" has no component " + type);
    return c;
}
} // namespace

void Driver::RunFrames(int n) {
    for (int i = 0; i < n; i++) engine_.Frame();
}

json Driver::Op(const json& req, bool& quit) {
    std::string op = NeedString(req, "op");
    json out = {{"ok", true}};

    if (op == "quit") {
        quit = true;
    } else if (op == "scene") {
        out["scene"] = SceneManager::GetActiveSceneName();
    } else if (op == "load") {
        std::string name = NeedString(req, "scene");
        if (!engine_.scenes().Has(name)) throw DriverError("no scene named \"" + name + "\"");
        SceneManager::LoadScene(name);
        RunFrames(1); // the load happens at the end of this frame
        out["scene"] = SceneManager::GetActiveSceneName();
    } else if (op == "frames") {
        double n = NeedNumber(req, "n");
        if (n < 0 || n > 1e7) throw DriverError("\"n\" must be between 0 and 10000000");
        RunFrames(static_cast<int>(n));
        out["frame"] = Time::frameCount();
    } else if (op == "seconds") {
        double s = NeedNumber(req, "s");
        if (s < 0 || s > 1e5) throw DriverError("\"s\" must be between 0 and 100000");
        RunFrames(static_cast<int>(std::lround(s * 60.0)));
        out["frame"] = Time::frameCount();
        out["time"] = Time::time();
    } else if (op == "get") {
        GameObject* go = NeedObject(req);
        out.update(Describe(go));
        if (req.contains("component")) {
            if (!req["component"].is_string()) throw DriverError("\"component\" must be a string");
            Component* c = NeedNamedComponent(go, req["component"].get<std::string>());
            json fields = json::object();
            LambdaFieldVisitor v([&](const char* name, FieldAccess& f) { fields[name] = f.Get(); });
            c->VisitFields(v);
            if (auto* b = dynamic_cast<Behaviour*>(c)) fields["enabled"] = b->isEnabled();
            out["fields"] = fields;
        }
    } else if (op == "set") {
        GameObject* go = NeedObject(req);
        Component* c = NeedNamedComponent(go, NeedString(req, "component"));
        std::string field = NeedString(req, "field");
        const json& value = Need(req, "value");
        bool found = false;
        std::string error;
        bool ok = false;
        LambdaFieldVisitor v([&](const char* name, FieldAccess& f) {
            if (found || field != name) return;
            found = true;
            ok = f.Set(value, error);
        });
        c->VisitFields(v);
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
    } else if (op == "find") {
        std::string name, tag, component;
        if (req.contains("name") && req["name"].is_string()) name = req["name"].get<std::string>();
        if (req.contains("tag") && req["tag"].is_string()) tag = req["tag"].get<std::string>();
        if (req.contains("component") && req["component"].is_string()) component = req["component"].get<std::string>();
        if (name.empty() && tag.empty() && component.empty()) throw DriverError("find needs \"name\", \"tag\" or \"component\"");
        json paths = json::array();
        engine_.world().ForEachObject(
            [&](GameObject* go) {
                if ((name.empty() || go->name == name) && (tag.empty() || go->tag == tag) &&
                    (component.empty() || go->GetComponentByTypeName(component)))
                    paths.push_back(ObjectPath(go));
                return true;
            },
            true);
        out["paths"] = paths;
    } else if (op == "state") {
        out["state"] = AllManager::ToJson();
    } else if (op == "set_state") {
        std::string field = NeedString(req, "field");
        std::string error;
        if (!AllManager::SetField(field, Need(req, "value"), error)) throw DriverError(error);
    } else if (op == "stick") {
        double x = NeedNumber(req, "x"), y = NeedNumber(req, "y");
        if (!std::isfinite(x) || !std::isfinite(y)) throw DriverError("the stick direction must be finite");
        VirtualJoystick* stick = nullptr;
        engine_.world().ForEachObject(
            [&](GameObject* go) {
                stick = go->GetComponent<VirtualJoystick>();
                return stick == nullptr;
            },
            false);
        if (!stick) throw DriverError("no joystick in the scene");
        stick->SetScriptDirection(Vector2(static_cast<float>(x), static_cast<float>(y)));
    } else if (op == "log") {
        out["lines"] = Debug::TakeLines();
    } else if (op == "screenshot") {
        std::string file = NeedString(req, "file");
        std::string error;
        if (!engine_.backend().HasWindow()) throw DriverError("screenshots need a window (run without --headless)");
        if (!engine_.backend().Screenshot(file, error)) throw DriverError("screenshot failed: " + error);
        out["file"] = file;
    } else if (op == "click") {
        GameObject* go = NeedObject(req);
        Button* b = NeedComponent<Button>(go, "Button");
        out["clicked"] = b->Press();
    } else if (op == "toggle") {
        GameObject* go = NeedObject(req);
        Toggle* t = NeedComponent<Toggle>(go, "Toggle");
        const json& on = Need(req, "on");
        if (!on.is_boolean()) throw DriverError("\"on\" must be a boolean");
        if (!t->interactable || !go->activeInHierarchy()) throw DriverError("the toggle is not interactable");
        t->SetIsOn(on.get<bool>());
        out["on"] = t->isOn();
    } else if (op == "type") {
        GameObject* go = NeedObject(req);
        InputField* f = NeedComponent<InputField>(go, "InputField");
        f->SetTextAsTyped(NeedString(req, "text"));
        out["text"] = f->text;
    } else if (op == "drag") {
        GameObject* go = NeedObject(req);
        auto* rt = go->GetComponent<RectTransform>();
        if (!rt) throw DriverError("the object \"" + ObjectPath(go) + "\" is not a UI element");
        double dx = NeedNumber(req, "dx"), dy = NeedNumber(req, "dy");
        if (!std::isfinite(dx) || !std::isfinite(dy)) throw DriverError("the drag must be finite");
        InputState& in = engine_.input();
        Rect r = rt->worldRect();
        Vector2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
        Vector2 start = EventSystem::CanvasToWindow(centre);
        Vector2 delta = EventSystem::CanvasToWindow(centre + Vector2(static_cast<float>(dx), static_cast<float>(dy))) - start;
        const int steps = 10;
        in.pointerPosition = start;
        in.pointerDown = in.pointerHeld = true;
        engine_.Frame();
        for (int i = 1; i <= steps; i++) {
            Vector2 p = start + delta * (static_cast<float>(i) / steps);
            in.pointerDelta = p - in.pointerPosition;
            in.pointerPosition = p;
            in.pointerHeld = true;
            engine_.Frame();
        }
        in.pointerHeld = false;
        in.pointerUp = true;
        engine_.Frame();
    } else if (op == "bridge") {
        out["texts"] = HostBridge::TakeSentTexts();
    } else if (op == "grant") {
        std::string key = NeedString(req, "key");
        HostBridge::ReportGranted(key);
        HostBridge::DeliverPending();
    } else if (op == "host") {
        // A host message to the game's receiver by operation name, as the host app would send it.
        std::string name = NeedString(req, "name");
        std::string arg = req.contains("arg") && req["arg"].is_string() ? req["arg"].get<std::string>() : "";
        if (!SdkManager::Dispatch(name, arg)) throw DriverError("no host message named \"" + name + "\"");
    } else {
        throw DriverError("unknown op \"" + op + "\"");
    }
    return out;
}

json Driver::Handle(const std::string& line, bool& quit) {
    json req;
    try {
        req = json::parse(line);
    } catch (const std::exception& e) {
        return {{"ok", false}, {"error", std::string("not a JSON object: ") + e.what()}};
    }
    if (!req.is_object()) return {{"ok", false}, {"error", "a request must be a JSON object"}};
    try {
        return Op(req, quit);
    } catch (const std::exception& e) {
        return {{"ok", false}, {"error", e.what()}};
    }
}

int Driver::Run(std::istream& in, std::ostream& out) {
    std::string line;
    bool quit = false;
    while (!quit && std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        json answer = Handle(line, quit);
        out << answer.dump(-1, ' ', false, json::error_handler_t::replace) << "\n" << std::flush;
    }
    return 0;
}
