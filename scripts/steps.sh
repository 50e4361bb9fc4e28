# shellcheck shell=bash
# Sourced by the scripts: a line on stderr as each long step begins and one as it ends, with
# the clock time and how long it took, so that a first run on a new machine is never silent.
#   step_begin "what begins"; ...; step_end
#   step_begin "what begins"; ...; step_end_with "what it gave"

step_begin() {
  step_text=$1
  step_started=$(date +%s)
  echo "[$(date +%H:%M:%S)] $step_text ..." >&2
}

step_end() { step_end_with ""; }

step_end_with() {
  local seconds=$(($(date +%s) - step_started))
  echo "[$(date +%H:%M:%S)] $step_text: done in $seconds s${1:+ ($1)}" >&2
}
