// The UI's controls: persistent event calls, buttons, toggles and their groups, input fields
// (single-line editing in UTF-32, the character limit, the caret and the selection) and scroll
// views. A handler that throws is logged and stops neither the caller nor the other handlers.
#include "platform/ui/UI.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>
#include "platform/backend/Backend.h"
#include "platform/core/World.h"
#include "platform/device/Log.h"
#include "platform/ui/UIInternal.h"

namespace {

// Runs a callback from game code; a throw is logged and does not stop the caller.
template <class F>
void Guarded(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogError(std::string(what) + ": " + e.what());
    } catch (...) {
        Debug::LogError(std::string(what) + ": unknown exception");
    }
}

// Single-line editing: no control characters, no line breaks, no tabs.
std::u32string Typable(std::u32string cps) {
    // Three blanks survive: the plain space, the no-break space U+00A0 and the ideographic space
    // U+3000. The rest is dropped character by character, so a paste with a line break still goes
    // in, joined into one line.
    cps.erase(std::remove_if(cps.begin(), cps.end(),
                             [](char32_t c) { return uitext::IsInvisible(c) || (uitext::IsBlank(c) && c != 0x20 && c != 0x3000 && c != 0xA0); }),
              cps.end());
    return cps;
}

void NotifyToggle(Toggle& t, bool on) {
    ToggleEvent copy = t.onValueChanged; // persistent calls; a handler may change the list
    copy.Invoke(on);
    // The listeners are read from the live event after the persistent calls, so a listener that
    // one of those calls has just added already runs this time. UIEvent::Invoke copies both lists
    // up front and differs here.
    t.onValueChanged.InvokeListeners(on);
}

// A persistent call: with an argument through ArgumentCalls, else by name.
void CallPersistent(Behaviour* b, const std::string& method, const std::string* arg, bool argOptional) {
    Guarded("UI event", [&] {
        if (arg) {
            // When the argument is not taken, argOptional decides. UIEvent passes false and gets
            // the warning; ToggleEvent passes true, so its method may also be one without a
            // parameter, called by name below.
            if (auto* a = dynamic_cast<ArgumentCalls*>(b); a && a->CallWithArgument(method, *arg)) return;
            if (!argOptional) {
                Debug::LogWarning(std::string(b->TypeName()) + " has no method " + method + " taking \"" + *arg + "\"");
                return;
            }
        }
        if (!b->CallByName(method))
            Debug::LogWarning(std::string(b->TypeName()) + " has no method " + method + " for a UI event");
    });
}

}  // namespace

// ---- UIEvent, Button -------------------------------------------------------------------------

bool uicall::Read(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    // The number must fill the whole string: "12" reads as 12, while "12px" and "" fail. On "12px"
    // out has been written all the same, so it means something only when the result is true.
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}
bool uicall::Read(const std::string& s, float& out) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
    // This libc++ (the browser build's) has no from_chars for floats: strtof, held to the same
    // plain decimal form (no leading space or '+', no hexadecimal).
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0])) || s[0] == '+' ||
        s.find_first_of("xX") != std::string::npos)
        return false;
    char* stop = nullptr;
    const float v = std::strtof(s.c_str(), &stop);
    // The end check refuses trailing text, and isfinite refuses "inf", "nan" and a value too large
    // for a float, such as "1e99". out is left as it was on failure.
    if (stop != s.c_str() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
#else
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
#endif
}
bool uicall::Read(const std::string& s, bool& out) {
    if (s != "true" && s != "false") return false;
    out = s == "true";
    return true;
}

void UIEvent::AddCall(Behaviour* target, std::string method, std::string arg) {
    targets.emplace_back(target);
    methods.push_back(std::move(method));
    // Pads the calls before this one that have no argument entry with empty strings, so the new
    // argument lands at its target's index. With three targets and one argument so far, resize(2)
    // puts the new one at args[2].
    args.resize(targets.size() - 1);
    args.push_back(std::move(arg));
}

void UIEvent::Invoke() {
    // Copies: a handler may add listeners, clear them or destroy objects.
    const auto ts = targets;
    const auto ms = methods;
    const auto as = args;
    const auto ls = listeners_;
    const size_t n = std::min(ts.size(), ms.size());
    for (size_t i = 0; i < n; ++i) {
        // Asked for just before its call and not once for the whole list, so a target that an
        // earlier handler in this round made unavailable is passed over.
        Behaviour* b = ts[i].get();
        if (!b) continue;
        // An empty argument counts as none: the method is then called by name, and a method that
        // takes a string cannot be handed "" this way.
        const bool hasArg = i < as.size() && !as[i].empty();
        CallPersistent(b, ms[i], hasArg ? &as[i] : nullptr, false);
    }
    for (const auto& l : ls)
        if (l) Guarded("UI event listener", l);
}

void ToggleEvent::AddCall(Behaviour* target, std::string method) {
    targets.emplace_back(target);
    methods.push_back(std::move(method));
}

// Walks the live lists, which must not change meanwhile. NotifyToggle therefore calls this on a
// copy of the event.
void ToggleEvent::Invoke(bool on) {
    const std::string arg = on ? "true" : "false";
    const size_t n = std::min(targets.size(), methods.size());
    for (size_t i = 0; i < n; ++i)
        if (Behaviour* b = targets[i].get()) CallPersistent(b, methods[i], &arg, true);
}

void ToggleEvent::InvokeListeners(bool on) {
    const auto ls = listeners_; // a listener may add or remove listeners
    for (auto& l : ls)
        if (l) Guarded("toggle listener", [&] { l(on); });
}

bool Button::Press() {
    if (!interactable || !isActiveAndEnabled()) return false;
    onClick.Invoke();
    return true;
}

bool Button::isPressed() const {
    const UIState* s = UIInternal::StateOf(*this);
    // Nothing is stored in the button: the look follows the shared pointer state, and a press that
    // has turned into a drag no longer counts.
    return s && s->pressActive && !s->dragging && s->pressHandler.get() == this;
}

// ---- Toggle ----------------------------------------------------------------------------------

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    // Membership is worked out from the registered toggles at each call. A toggle registers in
    // OnWorldEnter, so one outside the world neither counts as on nor gets switched off.
    for (Toggle* t : UIInternal::Toggles())
        if (t->group.get() == this) out.push_back(t);
    return out;
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : Toggles())
        if (t->isOn_) return true;
    return false;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    for (Toggle* t : Toggles()) {
        if (!t->isOn_) continue;
        // Written directly and not through SetIsOn, which would keep the last toggle on when
        // allowSwitchOff is false. After this the group may have none on.
        t->isOn_ = false;
        UIInternal::SyncToggle(*t);
        if (notify) NotifyToggle(*t, false);
    }
}

void Toggle::SetIsOn(bool on, bool notify) {
    // Setting the present value sends no event, which also ends the recursion when a handler sets
    // the same value again.
    if (on == isOn_) return;
    ToggleGroup* g = group.get();
    // A disabled group imposes nothing: the toggle then switches as if it had no group.
    if (g && !g->isEnabled()) g = nullptr;
    std::vector<Toggle*> members = g ? g->Toggles() : std::vector<Toggle*>{};
    if (!on && g && !g->allowSwitchOff) {
        bool otherOn = std::any_of(members.begin(), members.end(), [this](Toggle* t) { return t != this && t->isOn_; });
        if (!otherOn) return; // the group's last one on stays on
    }
    if (on) {
        // The others go off and report before this one goes on. If A is on and B is set, handlers
        // get A's false first, while B still reads off, and then B's true.
        for (Toggle* t : members) {
            if (t == this || !t->isOn_) continue;
            t->isOn_ = false;
            UIInternal::SyncToggle(*t);
            if (notify) NotifyToggle(*t, false);
        }
    }
    isOn_ = on;
    UIInternal::SyncToggle(*this);
    if (notify) NotifyToggle(*this, on);
}

bool Toggle::Click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    // True tells that the click was taken, not that the state changed: the last toggle on in a
    // group without allowSwitchOff stays on.
    SetIsOn(!isOn_);
    return true;
}

void Toggle::OnWorldEnter() {
    inWorld_ = true;
    UIInternal::Register(this);
}
void Toggle::OnWorldExit() {
    inWorld_ = false;
    UIInternal::Unregister(this);
}

void UIInternal::SyncToggle(Toggle& t) {
    if (Graphic* g = t.graphic.get(); g && g->isEnabled() != t.isOn_) g->SetEnabled(t.isOn_);
}

// ---- InputField ------------------------------------------------------------------------------

void InputField::ClampCaret(size_t length) {
    const int n = static_cast<int>(length);
    // Caret and anchor count code points, from 0 to n inclusive, where n is the place after the
    // last one. Text replaced by a shorter one leaves them too large, so the editing methods clamp
    // before they index.
    caret_ = std::clamp(caret_, 0, n);
    anchor_ = std::clamp(anchor_, 0, n);
}

void InputField::Commit(const std::u32string& cps) {
    std::string next = uitext::EncodeUtf8(cps);
    // Unchanged text calls no listener. The editing methods set the caret before they commit, so
    // listeners find it already at its new place.
    if (next == text) return;
    text = std::move(next);
    auto listeners = onValueChanged;
    for (auto& l : listeners)
        if (l) Guarded("input field listener", [&] { l(text); });
}

void InputField::SetTextAsTyped(const std::string& utf8) {
    std::u32string cps = Typable(uitext::DecodeUtf8(utf8));
    // The limit counts code points after filtering, and zero or less means no limit. With a limit
    // of 5, seven typed characters keep their first five.
    if (characterLimit > 0 && cps.size() > static_cast<size_t>(characterLimit)) cps.resize(static_cast<size_t>(characterLimit));
    caret_ = anchor_ = static_cast<int>(cps.size());
    Commit(cps);
}

void InputField::Insert(const std::string& utf8) {
    std::u32string cur = uitext::DecodeUtf8(text);
    ClampCaret(cur.size());
    const size_t a = static_cast<size_t>(std::min(caret_, anchor_)), b = static_cast<size_t>(std::max(caret_, anchor_));
    std::u32string add = Typable(uitext::DecodeUtf8(utf8));
    if (characterLimit > 0) {
        // The selection is about to go, so its length counts as free. With 8 code points, 3 of
        // them selected, and a limit of 10, kept is 5 and room is 5. Text already over the limit
        // gives 0, where a plain unsigned subtraction would wrap round.
        const size_t kept = cur.size() - (b - a);
        const size_t room = kept >= static_cast<size_t>(characterLimit) ? 0 : static_cast<size_t>(characterLimit) - kept;
        if (add.size() > room) add.resize(room);
    }
    // With a selection the edit goes on even when nothing is left to add, and then just deletes
    // the selection.
    if (add.empty() && a == b) return;
    cur.replace(a, b - a, add);
    caret_ = anchor_ = static_cast<int>(a + add.size());
    Commit(cur);
}

void InputField::HandleKey(KeyCode key) {
    std::u32string cur = uitext::DecodeUtf8(text);
    ClampCaret(cur.size());
    const int n = static_cast<int>(cur.size());
    const int a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
    switch (key) {
    case KeyCode::Backspace:
    case KeyCode::Delete:
        if (a != b) {
            cur.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
            caret_ = a;
        } else if (key == KeyCode::Backspace && caret_ > 0) {
            // One code point goes at a time: a letter followed by a combining accent loses the
            // accent first.
            cur.erase(static_cast<size_t>(caret_ - 1), 1);
            --caret_;
        } else if (key == KeyCode::Delete && caret_ < n) {
            cur.erase(static_cast<size_t>(caret_), 1);
        }
        anchor_ = caret_;
        Commit(cur);
        break;
    // With a selection the arrows move to its near end and no further. Caret 5 and anchor 2 give 2
    // for Left and 5 for Right; with no selection, Left takes 5 to 4.
    case KeyCode::Left: caret_ = a != b ? a : std::max(0, caret_ - 1); anchor_ = caret_; break;
    case KeyCode::Right: caret_ = a != b ? b : std::min(n, caret_ + 1); anchor_ = caret_; break;
    case KeyCode::Home: caret_ = anchor_ = 0; break;
    case KeyCode::End: caret_ = anchor_ = n; break;
    default: break;
    }
}

void InputField::SetCaret(int position, bool keepSelection) {
    caret_ = position;
    if (!keepSelection) anchor_ = position;
    ClampCaret(uitext::DecodeUtf8(text).size());
}

void InputField::SelectAll() {
    anchor_ = 0;
    caret_ = static_cast<int>(uitext::DecodeUtf8(text).size());
}

std::string InputField::DisplayText(const std::string& composition) const {
    if (!focused_ || composition.empty()) return text;
    std::u32string cur = uitext::DecodeUtf8(text);
    // The composition is shown at the caret without replacing the selection or touching text. The
    // clamp is local because this method is const and the stored caret may be stale.
    const size_t at = static_cast<size_t>(std::clamp(caret_, 0, static_cast<int>(cur.size())));
    cur.insert(at, Typable(uitext::DecodeUtf8(composition)));
    return uitext::EncodeUtf8(cur);
}

void InputField::OnWorldEnter() {
    inWorld_ = true;
    UIInternal::Register(this);
}
void InputField::OnWorldExit() {
    inWorld_ = false;
    UIInternal::Unregister(this);
}

void InputField::ActivateInputField() {
    if (!interactable || !isActiveAndEnabled()) return;
    if (UIState* s = UIInternal::StateOf(*this)) {
        // The other field goes first: its deactivation turns text input off and runs its end-edit
        // listeners. Done after the lines below, it would switch off the input just turned on for
        // this field.
        if (InputField* other = s->focused.get(); other && other != this) other->DeactivateInputField();
        s->focused = this;
    }
    if (!focused_)
        if (Backend* b = gameObject->world().Find<Backend>()) b->SetTextInput(true);
    focused_ = true;
    SelectAll();
}

void InputField::DeactivateInputField() {
    // Cleared before the test of focused_, so the shared state lets go of this field even when the
    // field itself no longer thinks it has the focus.
    if (UIState* s = UIInternal::StateOf(*this); s && s->focused.get() == this) s->focused = nullptr;
    if (!focused_) return;
    focused_ = false;
    anchor_ = caret_;
    if (Backend* b = gameObject ? gameObject->world().Find<Backend>() : nullptr) b->SetTextInput(false);
    // Takes an unfinished composition off the screen. All focus state is already reset by now, so
    // an end-edit listener can activate a field again.
    UIInternal::SyncField(*this, "");
    auto listeners = onEndEdit;
    for (auto& l : listeners)
        if (l) Guarded("input field end-edit listener", [&] { l(text); });
}

void UIInternal::SyncField(InputField& f, const std::string& composition) {
    if (Text* t = f.textComponent.get()) {
        std::string shown = f.DisplayText(composition);
        if (t->text != shown) t->text = std::move(shown);
    }
    if (Graphic* p = f.placeholder.get()) {
        // A composition hides the placeholder as soon as it starts, though text is still empty,
        // but only in the field that has the focus and shows it.
        const bool show = f.text.empty() && (composition.empty() || !f.focused_);
        if (p->isEnabled() != show) p->SetEnabled(show);
    }
}

// ---- ScrollRect ------------------------------------------------------------------------------

bool ScrollRect::isDragging() const {
    const UIState* s = UIInternal::StateOf(*this);
    return s && s->dragging && s->dragCandidate.get() == this;
}
