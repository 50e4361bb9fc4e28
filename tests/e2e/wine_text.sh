# Sourced by the end-to-end scripts: how Wine names a Unix path, and how a text is written
# as the window driver's TEXT argument.

# Inside the prefix under C:, everything else under Z:.
windows_path() {
  local path=$1
  case $path in
    "$WINEPREFIX/drive_c/"*) path="C:/${path#"$WINEPREFIX/drive_c/"}" ;;
    *) path="Z:$path" ;;
  esac
  printf '%s' "${path//\//\\}"
}

# The driver's TEXT takes backslash escapes: backslashes doubled, line ends and quotes
# escaped (they would have to survive Wine's command line).
driver_text() {
  local text=${1//\\/\\\\}
  text=${text//$'\r'/\\r}
  text=${text//$'\n'/\\n}
  printf '%s' "${text//\"/\\x22}"
}
