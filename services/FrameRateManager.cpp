#include "services/FrameRateManager.h"
#include <cmath>
#include <cstdio>
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/InputState.h"

std::string FrameRateManager::FormatN2(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    bool negative = std::signbit(value);
    const double a = std::fabs(value);
    // Halves round away from zero. printf rounds the exact value correctly, and an exact half at
    // the third decimal (x.xx5) is a multiple of 1/8 in binary, so only those values need rounding
    // by hand, from their exact three-decimal form; every other value is printed rounded.
    const bool exactToThree = std::floor(a * 8.0) == a * 8.0;
    char buf[400]; // the largest double has 309 whole digits
    std::snprintf(buf, sizeof buf, exactToThree ? "%.3f" : "%.2f", a);
    std::string digits = buf;
    size_t dot = digits.find('.');
    std::string whole = digits.substr(0, dot);
    std::string cents = whole + digits.substr(dot + 1, 2); // every digit kept, as an integer
    if (exactToThree && digits[dot + 3] >= '5') {
        size_t i = cents.size();
        while (i > 0) {
            --i;
            if (cents[i] == '9') {
                cents[i] = '0';
            } else {
                cents[i]++;
                break;
            }
            if (i == 0) cents.insert(cents.begin(), '1');
        }
    }
    whole = cents.substr(0, cents.size() - 2);
    std::string grouped;
    for (size_t i = 0; i < whole.size(); i++) {
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
        grouped += whole[i];
    }
    bool zero = cents.find_first_not_of('0') == std::string::npos;
    return (negative && !zero ? "-" : "") + grouped + "." + cents.substr(cents.size() - 2);
}

void FrameRateManager::Awake() { Application::SetTargetFrameRate(60); }

void FrameRateManager::Start() { StartCoroutine("ShowFrameRate"); }

Routine FrameRateManager::ShowFrameRate() {
    for (;;) {
        float frame = Time::deltaTime();
        if (frame > 0.0f) count = 1.0f / frame;
        label = FormatN2(count);
        co_await WaitForSeconds(0.2f);
    }
}

void FrameRateManager::Update() {
    const InputState* in = gameObject->world().Find<InputState>();
    if (!in || !in->keyDown[static_cast<size_t>(KeyCode::F3)]) return;
    if (EventSystem::FocusedField()) return;  // typing a nickname
    isShow = !isShow;
}

FrameRateManager* FrameRateManager::OnManagerClass() {
    GameObject* m = GameObject::Find("ManagerClass");
    return m ? m->GetComponent<FrameRateManager>() : nullptr;
}

void FrameRateManager::OnGUI() {
    if (!isShow) return;
    style.fontSize = guiFontSize;
    style.textColor = textColor;
    GUI::Label(Rect{300.0f, 200.0f, 500.0f, 300.0f}, label, style);
}
