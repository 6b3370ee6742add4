# Sourced by scripts/run and scripts/test: installs what is missing, nothing else.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

PACKAGES=(cmake g++ make qt6-base-dev libgtest-dev fonts-ipafont-gothic xvfb xauth
          python3 python3-ezdxf libdxflib-dev clang libclang-rt-14-dev locales imagemagick
          qt6-translations-l10n libx11-dev libxcb1-dev xcompmgr xdotool x11-utils)

vantrel_install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        $sudo apt-get update -qq
        # Through env: sudo would drop the variable, and a package could then stop to ask.
        $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
    fi
    # A decimal-comma locale, so that tests can prove numbers never follow the locale.
    if ! locale -a 2>/dev/null | grep -qi '^de_DE.utf8$'; then
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        if [ -f /etc/locale.gen ]; then
            $sudo sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
            grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
            $sudo locale-gen >/dev/null || true
        fi
    fi
}

vantrel_jobs() { nproc 2>/dev/null || echo 4; }
