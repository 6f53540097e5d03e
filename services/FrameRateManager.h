#pragma once
// Fixes the game's target frame rate (60) when its object is created and draws a frames-per-second
// readout on top of the screen for as long as the object exists. The readout is refreshed every
// 0.2 s of game time, so it keeps its last value while the time scale is 0.
//
// A player is not shown a debug number unasked: the readout is drawn only once it is switched on,
// by F3 (outside text fields) or by the switch in the settings; on "ManagerClass", which lives in
// both scenes, it stays as switched for the rest of the run.
#include <string>
#include "platform/core/GameObject.h"
#include "platform/ui/UI.h"

class FrameRateManager : public Behaviour {
public:
    Color textColor{1.0f, 1.0f, 1.0f, 1.0f};  ///< colour of the readout
    int guiFontSize = 50;                      ///< font size of the readout

    /// The readout's number format: two decimals and a "," between groups of three digits
    /// (1234.5 → "1,234.50"); halves round away from zero.
    static std::string FormatN2(double value);

    /// The start routine: forever, the rate of the last frame into `label`, then 0.2 s of waiting.
    Routine ShowFrameRate();

    /// The readout is drawn (off until F3 or the settings switch it on).
    bool isShow = false;
    /// The readout of the kept manager object "ManagerClass", if there is one.
    static FrameRateManager* OnManagerClass();

    FIELDS(FrameRateManager, textColor, guiFontSize, isShow, label, style, count)
    ROUTINES(ShowFrameRate)

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnGUI() override;

private:
    std::string label;  ///< the readout text
    GUIStyle style;     ///< how the readout is drawn
    float count = 0;    ///< frames per second at the last refresh
};
