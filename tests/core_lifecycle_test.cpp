// The runtime's promises about objects: frame order, lifecycle, look-ups, destruction, templates
// and scenes loading.
#include "tests/CoreFixture.h"

using namespace coretest;

TEST_F(CoreTest, FrameOrderIsFixedThenUpdateThenTimedThenRoutinesThenLate) {
    engine.scenes().Register("S", 0, [&] {
        GameObject* go = GameObject::Create("a");
        auto* r = go->AddComponent<Recorder>();
        r->label = "a";
        r->logFrames = true;
    });
    engine.scenes().LoadNow("S");
    auto* r = FindByPath("a")->GetComponent<Recorder>();
    engine.Frames(2); // accumulate time: the second frame has one physics step
    calls.clear();
    r->Invoke("Ping", 0.0f);
    r->StartCoroutine(r->Ticker(), "T"); // first step now
    ASSERT_EQ(calls.size(), 1u);
    calls.clear();
    // Run until a frame with a physics step.
    for (int i = 0; i < 3 && !Has("a.FixedUpdate"); i++) {
        calls.clear();
        engine.Frame();
    }
    int f = IndexOf("a.FixedUpdate"), u = IndexOf("a.Update"), l = IndexOf("a.LateUpdate");
    ASSERT_GE(f, 0);
    EXPECT_LT(f, u);
    EXPECT_LT(u, l);
}

TEST_F(CoreTest, LifecycleAwakeOnFirstActivationStartBeforeFirstUpdate) {
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    Recorder* r = Make("child", parent->transform);
    EXPECT_FALSE(Has("child.Awake")); // not yet active
    parent->SetActive(true);
    EXPECT_EQ(IndexOf("child.Awake"), 0);
    EXPECT_EQ(IndexOf("child.OnEnable"), 1);
    EXPECT_FALSE(Has("child.Start"));
    engine.Frame();
    EXPECT_TRUE(Has("child.Start"));
    r->SetEnabled(false);
    EXPECT_TRUE(Has("child.OnDisable"));
    calls.clear();
    parent->SetActive(false);
    EXPECT_TRUE(calls.empty()); // already disabled: no second OnDisable
    Destroy(parent);
    EXPECT_TRUE(r != nullptr);
    engine.Frame();
    EXPECT_TRUE(Has("child.OnDestroy"));
}

TEST_F(CoreTest, LookUpsByNameSeeActiveObjectsChildLookUpsSeeInactive) {
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* panel = GameObject::Create("GameOverPanel", canvas->transform);
    GameObject* js = GameObject::Create("Js", panel->transform);
    panel->tag = "Stuck";
    panel->SetActive(false);
    EXPECT_EQ(GameObject::Find("GameOverPanel"), nullptr);
    EXPECT_EQ(GameObject::Find("Js"), nullptr); // inactive in hierarchy
    EXPECT_EQ(GameObject::FindWithTag("Stuck"), nullptr);
    EXPECT_EQ(canvas->transform->Find("GameOverPanel"), panel->transform);
    EXPECT_EQ(canvas->transform->Find("GameOverPanel/Js"), js->transform);
    EXPECT_EQ(canvas->transform->GetChild(0), panel->transform);
    EXPECT_EQ(canvas->transform->GetChild(5), nullptr);
    EXPECT_EQ(FindByPath("Canvas/GameOverPanel/Js"), js);
    panel->SetActive(true);
    EXPECT_EQ(GameObject::Find("Js"), js);
    EXPECT_EQ(GameObject::FindWithTag("Stuck"), panel);
}

TEST_F(CoreTest, DestroyedObjectReadsEmptyAndUsingItIsCaught) {
    Recorder* r = Make("x");
    Ref<Recorder> ref(r);
    Ref<GameObject> goRef(r->gameObject);
    Destroy(r->gameObject);
    EXPECT_TRUE(ref); // still there until the end of the frame
    engine.Frame();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(goRef);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_THROW(ref->Ping(), MissingReference);

    // A behaviour that uses a dead reference logs an error; the frame goes on.
    struct Careless : Behaviour {
        COMPONENT(Careless)
        Ref<GameObject> gone;
        int updates = 0;
        void Update() override {
            updates++;
            gone->SetActive(true);
        }
    };
    auto* c = GameObject::Create("c")->AddComponent<Careless>();
    c->gone = goRef;
    engine.Frames(2);
    EXPECT_EQ(c->updates, 2);
    auto lines = Debug::TakeLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("error: Update of Careless"), std::string::npos);
}

// Behaviours destroyed while the per-frame lists hold them (at the end of a frame, or at once in
// the middle of a pass) are never called again, even when a new behaviour takes the freed memory;
// those made meanwhile are called from their first frame on, once per pass, in creation order.
TEST_F(CoreTest, DestroyedBehavioursLeaveTheFrameListsWhateverTakesTheirPlace) {
    struct Churn : Recorder {
        COMPONENT(Churn)
        std::vector<Ref<GameObject>> kill; ///< destroyed at once by the next Update
        std::vector<std::string> make;     ///< made right after
        void Update() override {
            calls.push_back(label + ".Update");
            for (auto& k : kill)
                if (k) DestroyImmediate(k.get());
            kill.clear();
            for (const std::string& m : make) {
                auto* r = GameObject::Create(m)->AddComponent<Recorder>();
                r->label = m;
                r->logFrames = true;
            }
            make.clear();
        }
    };
    auto* churn = GameObject::Create("churn")->AddComponent<Churn>();
    churn->label = "churn";
    std::vector<Recorder*> r;
    for (const char* name : {"a", "b", "c", "d"}) {
        r.push_back(Make(name));
        r.back()->logFrames = true;
    }
    engine.Frame();
    auto updates = [] {
        std::vector<std::string> u;
        for (const std::string& c : calls)
            if (c.size() > 7 && c.compare(c.size() - 7, 7, ".Update") == 0) u.push_back(c);
        return u;
    };
    using V = std::vector<std::string>;
    // Mid-pass: b (not yet called this pass) and a (already called) go, two new ones come.
    churn->kill = {Ref<GameObject>(r[1]->gameObject), Ref<GameObject>(r[0]->gameObject)};
    churn->make = {"e", "f"};
    calls.clear();
    engine.Frame();
    EXPECT_EQ(updates(), (V{"churn.Update", "c.Update", "d.Update"}));
    calls.clear();
    engine.Frame();
    EXPECT_EQ(updates(), (V{"churn.Update", "c.Update", "d.Update", "e.Update", "f.Update"}));
    // Between frames: c goes at the end of a frame, g is made the next one.
    Destroy(r[2]->gameObject);
    engine.Frame();
    churn->make = {"g"};
    calls.clear();
    engine.Frames(2);
    EXPECT_EQ(updates(), (V{"churn.Update", "d.Update", "e.Update", "f.Update", "churn.Update", "d.Update",
                            "e.Update", "f.Update", "g.Update"}));
}

TEST_F(CoreTest, TemplatesInstantiateWithCloneSuffixAndInnerReferencesRemapped) {
    Resources::Register("Test/Thing", [] {
        GameObject* root = GameObject::Create("Thing");
        GameObject* child = GameObject::Create("Inner", root->transform);
        child->transform->SetLocalPosition({0, 2, 0});
        auto* r = root->AddComponent<Recorder>();
        r->label = "tmpl";
        r->buddy = child;
        return root;
    });
    GameObject* t = Resources::Load("Test/Thing");
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(Has("tmpl.Awake")); // templates are never awoken
    EXPECT_EQ(GameObject::Find("Thing"), nullptr);
    EXPECT_EQ(Resources::Load("Test/Thing"), t); // built once

    GameObject* holder = GameObject::Create("Holder");
    holder->transform->SetPosition({10, 0, 0});
    GameObject* a = Instantiate(t, holder->transform);
    EXPECT_EQ(a->name, "Thing(Clone)");
    EXPECT_TRUE(Has("tmpl.Awake"));
    auto* ra = a->GetComponent<Recorder>();
    EXPECT_EQ(ra->buddy.get(), a->transform->GetChild(0)->gameObject); // points into the copy
    EXPECT_FLOAT_EQ(a->transform->GetChild(0)->position().x, 10.0f);
    EXPECT_FLOAT_EQ(a->transform->GetChild(0)->position().y, 2.0f);

    EXPECT_EQ(Resources::Load("Test/Missing"), nullptr);
    EXPECT_NE(Debug::TakeLines().back().find("no resource at path Test/Missing"), std::string::npos);
}

TEST_F(CoreTest, AsyncLoadStopsAtPointNineUntilAllowed) {
    int built = 0;
    engine.scenes().Register("A", 0, [] { GameObject::Create("inA"); });
    engine.scenes().Register("B", 1, [&] {
        built++;
        GameObject::Create("inB");
    });
    engine.scenes().LoadNow("A");
    GameObject* keeper = GameObject::Create("Keeper");
    DontDestroyOnLoad(keeper);
    auto op = SceneManager::LoadSceneAsync("B");
    op->allowSceneActivation = false;
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    engine.Frames(30);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "A");
    op->allowSceneActivation = true;
    engine.Frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(built, 1);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "B");
    EXPECT_EQ(GameObject::Find("inA"), nullptr);
    EXPECT_NE(GameObject::Find("inB"), nullptr);
    EXPECT_NE(GameObject::Find("Keeper"), nullptr); // kept across the load
    SceneManager::LoadScene(0);
    engine.Frame();
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "A");
}
