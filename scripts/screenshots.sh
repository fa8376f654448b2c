#!/usr/bin/env bash
# Draws the README's pictures of the game at every screen shape it is tested at into
# docs/screenshots/, headless, from a fresh data folder each: the menu, and the prologue at the
# lantern's prompt and on the way to the marked gate, and chapter 2's road with its countdown. Build first (scripts/dev.sh test or play).
set -euo pipefail
cd "$(dirname "$0")/.."
game=build/default/app/gravelight
out=docs/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# width height suffix: the prologue on the way to the gate at every shape; the menu, the
# lantern's prompt (the USE button up) and chapter 2's road sideways and upright. Then one
# picture of each later chapter at 1280 x 720 and upright, taken on the way its scenario plays.
shapes=("1280 720 " "720 1280 _upright" "1920 1080 _1920x1080" "2400 1080 _2400x1080")

for shape in "${shapes[@]}"; do
    read -r width height suffix <<<"$shape"
    shot() { # the screenshot step for picture $1, for the shapes that keep it
        case "$1$suffix" in
            game*|menu|menu_upright|lantern_upright|road|road_upright) echo "screenshot $PWD/$out/$1$suffix.png" ;;
            *) echo "# no $1 picture at this shape" ;;
        esac
    }
    script="$work/tour$suffix.scn"
    cat >"$script" <<SCN
ads interstitial nofill
include $PWD/tests/steps/to_menu.scn
frames 30
$(shot menu)
click /Canvas/MainPanel/StartButton
click "/Canvas/ChapterSelectionPanel/Chapter 0"
wait-for scene MainGame
wait-for active "/Chapters/Chapter 0" within 8
walk-to 0 30
walk-to -14 30
wait 0.3
$(shot lantern)
click "/Chapters/Chapter 0/Player/Interacter/Canvas/InteractionButton"
walk-to 0 30
walk-to 0 46
face 24.8 52
wait 0.6
$(shot game)
SCN
    road="$work/road$suffix.scn"
    cat >"$road" <<SCN
given pref LevelLocked 2
ads interstitial nofill
include $PWD/tests/steps/to_menu.scn
click /Canvas/MainPanel/StartButton
click "/Canvas/ChapterSelectionPanel/Chapter 2"
wait-for scene "MainGame 1" within 3
wait-for active "/Missions/Mission 2/Player/Canvas/GunButton" within 1
click "/Missions/Mission 2/Player/Canvas/GunButton"
wait-for text "/Missions/Mission 2/Level/Call/Line" "DAD, THEY ARE OUTSIDE THE HOUSE... PLEASE HURRY" within 4
walk-to 0 12
$(shot road)
SCN
    "$game" --headless --data-dir "$work/road$suffix" --width "$width" --height "$height" \
        --script "$road" >/dev/null
    "$game" --headless --data-dir "$work/data$suffix" --width "$width" --height "$height" \
        --script "$script" >/dev/null
done

# chapter_picture N PATTERN NAME: chapter N played with the ads as shipped up to the first line of
# its scenario that matches PATTERN, and a moment later its picture, at both shapes.
chapter_picture() {
    local chapter=$1 pattern=$2 name=$3 routes=$PWD/content/scenarios/chapters
    for shape in "1280 720 " "720 1280 _upright"; do
        read -r width height suffix <<<"$shape"
        local script="$work/$name$suffix.scn"
        {
            echo "given pref LevelLocked $chapter"
            echo "include $PWD/tests/steps/to_menu.scn"
            echo "click /Canvas/MainPanel/StartButton"
            echo "click \"/Canvas/ChapterSelectionPanel/Chapter $chapter\""
            echo "wait-for scene \"MainGame 1\" within 3"
            echo "include $PWD/tests/steps/opening_interstitial.scn"
            sed -e "/$pattern/q" -e "s#^include #include $routes/#" "$routes/chapter$chapter.scn"
            echo "wait 0.4"
            echo "screenshot $PWD/$out/$name$suffix.png"
        } >"$script"
        "$game" --headless --data-dir "$work/$name$suffix" --width "$width" --height "$height" \
            --script "$script" >/dev/null
    done
}

chapter_picture 1 '^face "\/Missions\/Mission 1\/Hut\/OldMan"' chapter1
chapter_picture 3 '^face 0 38' chapter3
chapter_picture 4 '^expect inactive "\/Missions\/Mission 4\/Chapel\/Doors\/Glow"' chapter4
chapter_picture 5 '^face "\/Missions\/Mission 5\/Level\/Yard\/OldMan"' chapter5
