# The shell side of environment.mjs: source it, then call these.
# shellcheck shell=bash
harness_dir=$(dirname "$(realpath "${BASH_SOURCE[0]}")")

# Exports each outside service at its closed-port default unless it is already set (not empty).
harness_offline_services() {
  local name value
  while IFS='=' read -r name value; do
    [[ -z $name || $name == \#* ]] && continue
    [[ -n ${!name:-} ]] || export "$name=$value"
  done <"$harness_dir/offline-services.env"
}

# harness_home <folder>: HOME and the XDG folders under it, made and exported.
harness_home() {
  export HOME=$1
  export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config"
  export XDG_CACHE_HOME="$HOME/.cache" XDG_STATE_HOME="$HOME/.local/state"
  mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
}
