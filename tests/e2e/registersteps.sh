# Sourced after x11session.sh (and, for the Windows program, winesession.sh) by the
# end-to-end tests of the register: the steps an expert takes with it, the same on Linux
# and under Wine. The program is the Windows one when its file name ends in .exe.

CAPTION="ЗУБНАЯ ФОРМУЛА ОБЛАДАТЕЛЯ ЧЕРЕПА"
REGISTER_TITLE="Картотека — ЗУБНАЯ ФОРМУЛА"

# The PC's user, which the login offers as the name (CTest may start the test without it).
export USER=${USER:-$(id -un)}

# A path as the program is to be given it: under Wine the Windows one (Z:\tmp\…).
native_path() {
    if on_wine; then winepath -w "$1"; else echo "$1"; fi
}

# The screen kept as a picture, with E2E_KEEP set; under Wine as wine-register-*.png.
keep() {
    [ -z "${E2E_KEEP:-}" ] || import -window root "$E2E_KEEP/$(on_wine && echo wine-)$1"
}

# The settings: two experts and the given values ("RegisterFile" "/tmp/…" …) of the
# register, in the settings file on Linux and in the registry key under Wine. The Wine
# prefix is made first (start_wine), as the key lives in it.
register_settings() {
    if on_wine; then
        {
            printf '\377\376'
            {
                printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Velkor\\Quarnelis]\r\n'
                printf '"Name1"="Смирнова А.В."\r\n"Name2"="Орлов Д.К."\r\n'
                while [ $# -ge 2 ]; do
                    # A .reg file's strings escape the backslash.
                    printf '"%s"="%s"\r\n' "$1" "${2//\\/\\\\}"
                    shift 2
                done
            } | iconv -f UTF-8 -t UTF-16LE
        } >"$E2E_TMP/settings.reg"
        wine reg import "$(winepath -w "$E2E_TMP/settings.reg")" </dev/null >/dev/null 2>&1 || fail "reg import failed"
    else
        mkdir -p "$E2E_TMP/xdg/Velkor" "$E2E_TMP/data"
        {
            printf '[General]\nName1=Смирнова А.В.\nName2=Орлов Д.К.\n'
            while [ $# -ge 2 ]; do
                printf '%s=%s\n' "$1" "$2"
                shift 2
            done
        } >"$E2E_TMP/xdg/Velkor/Quarnelis.conf"
        export XDG_CONFIG_DIRS="$E2E_TMP/xdg"
        # Nothing of the user's own data folder, whatever the program would keep there.
        export XDG_DATA_HOME="$E2E_TMP/data"
    fi
}

# The session: the X server, under Wine with its prefix.
start_register_session() {
    if on_wine; then start_wine; else start_x 1280x800x24; fi
}

# The program's main window, one of the program's windows by its caption, whatever the
# platform: a window with this whole name that is shown and none of the ones given after
# it; sets found.
found=""
shown_titled_except() {
    local title=$1 w
    shift
    for w in $(xdotool search --name . 2>/dev/null); do
        [[ " $* " == *" $w "* ]] && continue
        [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$title" ] && viewable "$w" && { found=$w; return 0; }
    done
    return 1
}
titled_shown() {
    shown_titled_except "$1"
}
titled_gone() {
    ! window_titled "$1" >/dev/null
}
# Waits for the window titled $1 (none of the windows after it) to show and take the
# keyboard; sets found.
wait_for_window() {
    wait_until "$PATIENCE" shown_titled_except "$@" || fail "no window \"$1\""
    wait_until "$PATIENCE" is_active "$found" || fail "the window \"$1\" did not get the keyboard"
}

# A main window whose caption ends in the program's, none of the given ones; sets found.
main_window_except() {
    local w name
    for w in $(xdotool search --name . 2>/dev/null); do
        [[ " $* " == *" $w "* ]] && continue
        name=$(xdotool getwindowname "$w" 2>/dev/null) || continue
        [[ $name == *"$CAPTION" ]] && viewable "$w" && { found=$w; return 0; }
    done
    return 1
}

# Starts the program (a first or a further copy: another expert's PC at the same
# register) and waits until its main window takes the keys, the focus on the first
# tooth; sets its window in the variable named $1 and its process in the one named $2.
# Further arguments are the program's (a chart file whose age is 0).
start_copy() {
    local log=$E2E_TMP/$1.log saved=${WINDOW:-} others w
    others=$(for w in $(xdotool search --name . 2>/dev/null); do viewable "$w" && echo "$w"; done | tr '\n' ' ') || true
    if on_wine; then
        wine "$QUARNELIS" "${@:3}" >"$log" 2>&1 &
    else
        "$QUARNELIS" "${@:3}" >"$log" 2>&1 &
    fi
    printf -v "$2" %s "$!"
    # shellcheck disable=SC2086
    wait_until "$PATIENCE" main_window_except $others || fail "the main window of the program ($1) did not appear"
    WINDOW=$found
    activate "$WINDOW"
    # Wine shows the window before it takes keys: the age field is read until it answers.
    wait_until_taking_keys 0 || fail "the program ($1) takes no keys: '$(copied_text)'"
    keys Tab
    w=$WINDOW
    WINDOW=$saved
    printf -v "$1" %s "$w"
}

caption_of() {
    xdotool getwindowname "$1" 2>/dev/null
}
caption_of_is() {
    [ "$(caption_of "$1")" = "$2" ]
}
# Waits for the window's caption; the main window's when only the caption is given.
expect_caption() {
    local window=${WINDOW:-}
    [ $# -lt 2 ] || { window=$1; shift; }
    wait_until "$PATIENCE" caption_of_is "$window" "$1" || fail "the caption is '$(caption_of "$window")', not '$1'"
}

# Types a text through the clipboard, Ctrl+V: xdotool types a Cyrillic letter that the
# keyboard map lacks by changing the map, and a key that comes before the program has
# taken the new map is lost.
clipboard_holds() {
    [ "$(clipboard_text)" = "$1" ]
}
paste_text() {
    printf '%s' "$1" | timeout 5 xclip -selection clipboard -i
    wait_until "$PATIENCE" clipboard_holds "$1" || fail "the clipboard did not take '$1'"
    keys ctrl+v
}

# Types $1 (Latin letters and digits, which xdotool types without changing the keyboard
# map) over the text of the focused field and reads it back, typing it over again until
# it is there. Under Wine a window is shown active a moment before it takes keys, and
# the keys that come meanwhile are lost; typed over the whole field, a text typed again
# is never typed twice.
type_over() {
    local text=$1
    typed_over() {
        keys "ctrl+$KEY_A"
        xdotool type --delay 5 "$text"
    }
    [ "$(copied_text typed_over)" = "$text" ] || fail "the field reads '$(copied_text)', not '$text'"
}

# "Вход в картотеку" with a user name and password: the name the dialog offers is
# replaced, and the dialog closes.
log_in() {
    local user=$1 password=$2
    wait_until "$PATIENCE" titled_shown "Вход в картотеку" || fail "no login dialog"
    local login=$found
    # A dialog of a second copy of the program is not always given the keyboard by itself.
    activate "$login"
    window_manager_caught_up
    # The focus starts in the password; the user name is before it, and is read back.
    keys shift+Tab ctrl+a
    xdotool type --delay 5 "$user"
    [ "$(copied_text)" = "$user" ] || fail "the login dialog's user name reads '$(copied_text)', not '$user'"
    keys Tab ctrl+a
    xdotool type --delay 5 "$password"
    keys Return
    wait_until "$PATIENCE" not_viewable "$login" || fail "the login dialog did not close"
    echo "ok - logged in as $user"
}
not_viewable() {
    ! viewable "$1"
}

# Files the chart shown in the window $1 as a new post-mortem chart under the case
# number $2 ("Сохранить в картотеку": the case details dialog, then the login when the
# register is on a server and not yet open, as user $3 with password $4).
file_chart() {
    local window=$1 number=$2
    activate "$window"
    keys ctrl+shift+k
    wait_for_window "Сведения о деле для картотеки"
    type_over "$number"
    return_until titled_gone "Сведения о деле для картотеки" || fail "the case details dialog did not close"
    [ $# -lt 4 ] || log_in "$3" "$4"
    expect_caption "$window" "Дело $number — $CAPTION"
    echo "ok - a chart filed under the case number $number"
}

# Opens the register window of the program whose main window is $1 (Ctrl+K; the login
# first on a server, as user $2 with password $3); sets found to it. The register
# windows in REGISTERS, of other copies of the program, are not taken for it.
REGISTERS=()
open_register_window() {
    activate "$1"
    keys ctrl+k
    [ $# -lt 3 ] || log_in "$2" "$3"
    wait_for_window "$REGISTER_TITLE" "${REGISTERS[@]}"
}

# In the register window $1, just opened (the focus in "Поиск"), types $2 to search
# for, and opens the one chart found with Enter in the main window $3, whose caption
# then begins with $4.
find_and_open() {
    local register=$1 search=$2 window=$3 title=$4
    activate "$register"
    # The field is empty, and a text pasted while the window does not take keys yet would
    # be lost unseen: a digit typed over it first shows that it takes them, and the
    # search pasted over the digit replaces it.
    type_over 1
    keys "ctrl+$KEY_A"
    paste_text "$search"
    window_manager_caught_up
    keep register-window.png
    keys Return
    expect_caption "$window" "$title — $CAPTION"
    echo "ok - '$search' typed in the register window's search found $title, and Enter opened it"
}

# A message box of the program over the window $1 ("ЗУБНАЯ ФОРМУЛА"): waited for, its
# text copied with Ctrl+C; sets MESSAGE and found.
MESSAGE=""
read_message() {
    wait_for_window "ЗУБНАЯ ФОРМУЛА"
    window_manager_caught_up
    MESSAGE=$(copied_text)
    [ -n "$MESSAGE" ] || fail "the message copied nothing"
}
message_says() {
    [[ $MESSAGE == *"$1"* ]] || fail "the message does not say '$1': $MESSAGE"
}

# Ctrl+P in the window $1 (the main window, or the search window for its report): the
# preview, a window besides those after the picture's name, saved as the PDF $2 through
# the preview's save dialog (the platform's own under Wine), the screen then kept as the
# picture $3 (with E2E_KEEP set), and the preview closed.
save_preview_pdf() {
    local window=$1 pdf=$2 picture=$3
    shift 3
    activate "$window"
    keys ctrl+p
    preview_of() { PREVIEW=$(other_window "$@"); }
    wait_until "$PATIENCE" preview_of "$window" "$@" || fail "no preview window"
    wait_until "$PATIENCE" is_active "$PREVIEW" || fail "the preview did not get the keyboard"
    window_manager_caught_up
    # The whole page, its footer at the bottom: "Вся страница", Ctrl+0.
    keys ctrl+0
    window_manager_caught_up
    save_page_as "$(native_path "$pdf")"
    wait_until "$PATIENCE" file_complete "$pdf" || fail "the page was not saved to $pdf"
    # Saved, the page is prepared and shown whole.
    keep "$picture"
    activate "$PREVIEW"
    keys Escape
    wait_until "$PATIENCE" not_viewable "$PREVIEW" || fail "the preview did not close"
}

# The page of the chart in window $1 saved as the PDF $2 from its print preview, as
# save_preview_pdf saves it (the windows after it are not the preview); then its footer
# line, read back with pdftotext: the one line that starts "Дело ".
PAGE_FOOTER=""
print_to_pdf() {
    local pdf=$2
    save_preview_pdf "$1" "$pdf" register-page.png "${@:3}"
    PAGE_FOOTER=$(pdftotext -layout "$pdf" - | sed -n 's/^ *\(Дело .*[^ ]\) *$/\1/p')
    [ -n "$PAGE_FOOTER" ] || fail "the page has no footer line: $(pdftotext -layout "$pdf" - | tail -n 5)"
}

# What the SQLite register file holds.
in_register() {
    sqlite3 -separator '|' "$REGISTER_FILE" "$1" || fail "the register file cannot be read"
}
