/*
 * Runs two mutually exclusive modes, one making the own window translucent and one another
 * program's window, and puts the opacity back when a mode ends. Each command flips its own flag
 * and, when turning on, calls the other command to end the other mode. Opacity changes go through
 * the window system object, which may be null. The pick rules at the end decide whether a
 * dragged-to window is handed to the callback that makes it translucent.
 */
#include "app/tracing.h"

#include "platform/user_services.h"

namespace tracing {

const char* const kNoTranslucencyText = "このバージョンのウインドウズではトレペモードを使用することは出来ません";

// Repeats the low byte in all four bytes: 128 gives 0x80808080 and 255 gives 0xffffffff. Higher
// bits are dropped, so 256 counts as 0.
std::uint32_t OpacityFromAlpha(int alpha) { return std::uint32_t(alpha & 0xff) * 0x01010101u; }

double WidgetOpacityFromAlpha(int alpha) { return double(alpha & 0xff) / 255.0; }

void CTraceModes::OnTraceMode(int alpha)
{
    const bool wasOn = IsTraceModeOn();
    m_bTraceMode = !m_bTraceMode;
    if (m_bTraceMode) {
        // The own flag is already set, so the mode counts as on all through the nested call, which
        // therefore does not redraw the views. The nested call only takes its turning-off branch
        // and cannot call back.
        if (m_bReverseTraceMode) OnReverseTraceMode(alpha);
        if (!ws_ || !ws_->TranslucencyAvailable()) {
            platform::ShowMessage(kNoTranslucencyText, platform::Icon::Warning);
            m_bTraceMode = false;
        } else {
            ws_->SetOwnAlpha(alpha);
        }
    } else if (ws_) {
        ws_->ClearOwnAlpha();
    }
    if (ws_ && wasOn != IsTraceModeOn()) ws_->RedrawViews();
}

void CTraceModes::OnReverseTraceMode(int alpha)
{
    const bool wasOn = IsTraceModeOn();
    const bool old = m_bReverseTraceMode;
    m_bReverseTraceMode = !old;
    if (old) {
        ResetReverseTrace();
    } else {
        if (m_bTraceMode) OnTraceMode(alpha);
        m_hTraceTarget = kNoWindow;
        WindowId picked = kNoWindow;
        if (ws_) picked = ws_->PickTarget([this, alpha](WindowId w) { return TryTarget(w, alpha); });
        // TryTarget has already changed the window and saved its old opacity by now; the target is
        // recorded only once the pick as a whole has succeeded.
        if (picked != kNoWindow) {
            m_hTraceTarget = picked;
        } else {
            m_bReverseTraceMode = false;
            m_hTraceTarget = kNoWindow;
        }
    }
    if (ws_ && wasOn != IsTraceModeOn()) ws_->RedrawViews();
}

bool CTraceModes::TryTarget(WindowId w, int alpha)
{
    if (!ws_ || w == kNoWindow || !ws_->TranslucencyAvailable()) return false;
    // The old opacity must be read before the write replaces it. It is saved only after the write
    // succeeds, so a refused window leaves the saved values alone.
    const WindowSystem::Opacity before = ws_->ReadOpacity(w);
    if (!before.exists) return false;
    if (!ws_->WriteOpacity(w, OpacityFromAlpha(alpha))) return false;
    m_bTargetHadOpacity = before.set;
    m_nTargetOldOpacity = before.value;
    return true;
}

void CTraceModes::ResetReverseTrace()
{
    if (m_hTraceTarget != kNoWindow && ws_) {
        // A window that has gone meanwhile needs nothing back.
        if (m_bTargetHadOpacity) ws_->WriteOpacity(m_hTraceTarget, m_nTargetOldOpacity);
        else ws_->DeleteOpacity(m_hTraceTarget);
    }
    // Forgetting the target makes a second call harmless to the window: nothing is restored twice.
    m_hTraceTarget = kNoWindow;
    m_bTargetHadOpacity = false;
    m_nTargetOldOpacity = 0;
}

int CTraceModes::PreviewOwnAlpha(int alpha)
{
    if (!m_bTraceMode || !ws_) return 0;
    ws_->SetOwnAlpha(alpha);
    return 1;
}

void CTraceTargetPick::OnLButtonDown()
{
    m_hTarget = kNoWindow;
    m_bPicking = true;
}

void CTraceTargetPick::OnMouseMove(WindowId under, const std::string& title)
{
    if (!m_bPicking) return;
    m_hTarget = under;
    m_stcTitle = under != kNoWindow ? title : std::string();
}

bool CTraceTargetPick::OnLButtonUp()
{
    const bool wasPicking = m_bPicking;
    m_bPicking = false;
    // Picking has ended whatever the outcome, so another try needs a new press. The callback comes
    // last because it changes the window.
    if (!wasPicking || !ws_ || m_hTarget == kNoWindow) return false;
    if (!ws_->TranslucencyAvailable() || ws_->IsOwnWindow(m_hTarget)) return false;
    return tryTarget_ && tryTarget_(m_hTarget);
}

} // namespace tracing
