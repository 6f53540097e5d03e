#pragma once
// What the UI components and the UI system share (not for game code): the per-engine event
// state, the registries of canvases and toggles, and the text mesh builder.
//
// The UI reaches what the engine provides to a world (its input, its backend, the frame being
// drawn) through that world: a component through its own object's, code that names no object
// through the current world (the one whose frame is running). Two engines never share them.
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>
#include "platform/input/InputState.h"
#include "platform/input/VirtualJoystick.h"
#include "platform/render/RenderList.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UI.h"

class Backend;

/// Pointer, focus and immediate-mode state of one engine's UI (provided to its world).
struct UIState {
    bool pressActive = false;      ///< the primary pointer is down and its press is tracked
    Vector2 pressWindow{0.0f};     ///< where it went down, window pixels
    Ref<Behaviour> pressHandler;   ///< the button, toggle or input field it went down on
    Ref<ScrollRect> dragCandidate; ///< the scroll view under the press
    bool dragging = false;
    Vector2 contentStart{0.0f};    ///< the dragged content's anchoredPosition when the drag began
    Ref<InputField> focused;
    Ref<Button> defaultButton;
    Ref<VirtualJoystick> joystick;
    std::vector<GUI::QueuedLabel> labels; ///< the GUI pass's labels, until the next frame begins
};

/// The component as a T when it is exactly a T. The UI's component types are final, so this
/// answers what dynamic_cast would, by the class's type tag, for a fraction of its cost on the
/// per-frame walks.
template <class T>
T* As(Component* c) {
    static_assert(std::is_final_v<T>);
    return c && c->TypeTag() == T::StaticTypeTag() ? static_cast<T*>(c) : nullptr;
}
template <class T>
T* Find(const GameObject* go) {
    if (!go) return nullptr;
    for (const auto& c : go->components())
        if (T* p = As<T>(c.get())) return p;
    return nullptr;
}
/// Texts and images are the graphics that draw and take the pointer.
inline Graphic* AsGraphic(Component* c) {
    if (Image* i = As<Image>(c)) return i;
    if (Text* t = As<Text>(c)) return t;
    return nullptr;
}

/// The UI's books of one world (World::Local): its canvases and toggles in the order they joined,
/// and the counter the layout pass keys its index of the canvas trees on.
struct UIBooks {
    std::vector<Ref<Canvas>> canvases;
    std::vector<Ref<Toggle>> toggles;
    /// Bumped whenever a canvas, rect transform, toggle or input field joins or leaves the world.
    uint64_t structureGeneration = 1;
    /// Since the layout pass last looked: the objects of the outermost canvases above the rect
    /// transforms, toggles and input fields that joined or left (the trees they changed), and
    /// whether a canvas joined or left (the trees themselves may have changed).
    std::vector<Handle> changedRoots;
    bool canvasesChanged = false;
    /// The rect transforms marked for the next layout pass (each once: RectTransform::LaidOut::queued).
    std::vector<Handle> marked;
    /// Mesh effects whose failure was logged (one line per effect; a slot reused by a new
    /// effect is a new handle and reports again).
    std::set<Handle> reportedEffects;
};

/// The root canvases (no canvas above them, not templates), each list in draw order.
struct UIRoots {
    std::vector<Canvas*> world, screen;
};

struct UIInternal {
    /// The UI state of the current world / of c's world, or nullptr when UISystem::Install did
    /// not run for its engine.
    static UIState* State();
    static UIState* StateOf(const Component& c);
    /// The current world's input and backend, or nullptr (no world, or none provided to it).
    static InputState* Input();
    static Backend* TheBackend();

    /// The books of the current world (an empty set when there is none), and of c's world.
    static UIBooks& Books();
    static UIBooks& BooksOf(const Component& c);
    /// A canvas, rect transform, toggle or input field of c's world joined or left it: the
    /// layout pass indexes the canvas trees again.
    static void StructureChanged(const Component& c);
    /// The root canvases as the layout pass sees them now (the cached trees are checked first).
    static UIRoots RootCanvases();
    /// The layout pass: places the screen roots, then lays out every canvas tree, redoing only
    /// what may have changed since the last pass (UILayout.cpp).
    static void LayoutPass(Vector2 canvasSize, const std::string& composition);

    static void Register(Canvas* c);
    static void Unregister(Canvas* c);
    static void Register(Toggle* t);
    static void Unregister(Toggle* t);
    /// Rect transforms and input fields are not listed; joining or leaving only counts.
    static void Register(RectTransform* r) { StructureChanged(*r); }
    static void Unregister(RectTransform* r) { StructureChanged(*r); }
    static void Register(InputField* f) { StructureChanged(*f); }
    static void Unregister(InputField* f) { StructureChanged(*f); }
    /// Live canvases / toggles of the current world in the order they joined the scene.
    static std::vector<Canvas*> Canvases();
    static std::vector<Toggle*> Toggles();

    /// Puts a screen canvas's root (with `rt`, its rect transform, or nullptr) over the whole
    /// canvas area.
    static void PlaceScreenRoot(GameObject* root, RectTransform* rt, Vector2 canvasSize);
    static Vector2 LastLocal(const RectTransform& rt) { return rt.lastLocal_; }
    static Vector2 LastAnchored(const RectTransform& rt) { return rt.lastAnchored_; }
    static RectTransform::LaidOut& LaidOutOf(RectTransform& rt) { return rt.laidOut_; }
    /// The next layout pass looks at the element: something it is laid out from may have changed.
    static void MarkForLayout(RectTransform& rt) {
        if (rt.laidOut_.queued) return;
        rt.laidOut_.queued = true;
        BooksOf(rt).marked.push_back(rt.handle());
    }
    /// The layout pass's sync of one element; `parentRect` receives the rectangle it was placed in.
    static void ApplyLayout(RectTransform& rt, Rect& parentRect) { rt.Sync(false, &parentRect); }
    /// The element's rectangle inside `parentRect` / of the given size (what rect() works out).
    static Rect RectIn(const RectTransform& rt, const Rect& parentRect);
    static Rect SizedRect(const RectTransform& rt, Vector2 size);
    /// The rectangle (local, pivot at the origin) children of `go` are laid out in.
    static Rect ParentRectOf(const GameObject* go);
    static bool IsScreenRoot(const GameObject* go);

    static uitext::TextStyle StyleOf(const Text& t, float rasterScale);
    /// Layout, glyph quads, then the object's enabled mesh effects.
    static void BuildText(Text& t, float rasterScale, VertexHelper& out, uitext::TextLayout* layoutOut);
    /// BuildText for drawing: the text's last mesh when nothing it was made from changed (texts
    /// with a mesh effect that cannot say what its change depends on are rebuilt every time).
    /// The results stay valid until the next call for the same text. Answers the mesh's
    /// version: a new one whenever a mesh is built.
    static uint64_t DrawnText(Text& t, float rasterScale, const VertexHelper*& mesh, const uitext::TextLayout*& layout);
    /// Shows the field's text (with the composition) in its text component and the placeholder
    /// while it is empty.
    static void SyncField(InputField& f, const std::string& composition);
    static void SyncToggle(Toggle& t);

    // What drawing and the event system share (UISystem.cpp).
    static bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
    /// A canvas that draws and takes the pointer: enabled, on an active object.
    static bool Visible(const Canvas* c);
    /// The enabled graphics under `go` in draw order (depth first, parents before children, active
    /// objects only; a disabled nested canvas hides its part), and its enabled buttons when asked.
    static void Gather(GameObject* go, std::vector<Graphic*>& out, std::vector<Button*>* buttons, bool isRoot);
    /// The window the canvases are fitted to: the input's window, or the reference size when that
    /// is not a usable size.
    static Vector2 ReferenceWindow(const InputState& in);
    /// The collector (UIDraw.cpp): appends the UI batches of every visible canvas to `f`.
    static void CollectInto(render::FrameData& f, UIState* s);
    /// The event system's input hook (UIEvents.cpp).
    static void RouteInput(UIState& s);
};
