#pragma once
// The tracing-paper modes: the own main window made translucent, or another
// program's window. The state and its rules are plain code over a small
// window-system interface; tracing_x11.* is the X11 implementation.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tracing {

using WindowId = std::uint32_t; // an X11 window; 0 is none
constexpr WindowId kNoWindow = 0;

// The standard window-opacity property holds 0 (clear) to 0xffffffff (opaque).
std::uint32_t OpacityFromAlpha(int alpha);
// The low byte of the weight, as a widget opacity 0.0 to 1.0.
double WidgetOpacityFromAlpha(int alpha);

// What the modes need from the window system.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    // False where translucent windows cannot be shown (no compositing manager).
    virtual bool TranslucencyAvailable() = 0;
    virtual void SetOwnAlpha(int alpha) = 0;
    virtual void ClearOwnAlpha() = 0;

    struct Opacity {
        bool exists = false; // the window is there
        bool set = false;    // it has an opacity property
        std::uint32_t value = 0;
    };
    virtual Opacity ReadOpacity(WindowId w) = 0;
    // False when the window has gone.
    virtual bool WriteOpacity(WindowId w, std::uint32_t value) = 0;
    virtual bool DeleteOpacity(WindowId w) = 0;
    // Any window of this program: main frame, views, toolbars, dialogs.
    virtual bool IsOwnWindow(WindowId w) = 0;
    // Lets the user pick another program's window; tryTarget makes it
    // translucent and says whether that worked. Returns the window taken, or 0.
    virtual WindowId PickTarget(const std::function<bool(WindowId)>& tryTarget) = 0;
    // The drawing views show or hide their scale bar with the modes.
    virtual void RedrawViews() = 0;
};

// The text shown when translucency is not available.
extern const char* const kNoTranslucencyText;

// The modes' state and commands. The application object derives from it.
class CTraceModes {
public:
    bool m_bTraceMode = false;
    bool m_bReverseTraceMode = false;
    WindowId m_hTraceTarget = kNoWindow;
    // What the target had before we changed it, to put it back.
    bool m_bTargetHadOpacity = false;
    std::uint32_t m_nTargetOldOpacity = 0;

    // Null: translucency is not available at all.
    void SetTraceWindowSystem(WindowSystem* ws) { ws_ = ws; }
    WindowSystem* GetLayeredApi() const { return ws_; }

    void OnTraceMode(int alpha);
    void OnReverseTraceMode(int alpha);
    // The target gets back the opacity it had; the mode flag is the caller's.
    void ResetReverseTrace();
    // While the own mode is on, shows the main window with this alpha (the
    // weight itself is not changed). 1 when applied, 0 when the mode is off.
    int PreviewOwnAlpha(int alpha);
    bool IsTraceModeOn() const { return m_bTraceMode || m_bReverseTraceMode; }

private:
    bool TryTarget(WindowId w, int alpha);
    WindowSystem* ws_ = nullptr;
};

// The pick dialog's rules, without the dialog.
class CTraceTargetPick {
public:
    static constexpr const char* kNoSelection = "-選択無し-";
    CTraceTargetPick(WindowSystem* ws, std::function<bool(WindowId)> tryTarget)
        : ws_(ws), tryTarget_(std::move(tryTarget))
    {
    }

    std::string m_stcTitle = kNoSelection;
    WindowId m_hTarget = kNoWindow;
    bool m_bPicking = false;

    void OnLButtonDown();
    // The window under the pointer (0 where there is none) and its title.
    void OnMouseMove(WindowId under, const std::string& title);
    // True when a window was taken: the dialog ends with OK.
    bool OnLButtonUp();

private:
    WindowSystem* ws_;
    std::function<bool(WindowId)> tryTarget_;
};

} // namespace tracing
