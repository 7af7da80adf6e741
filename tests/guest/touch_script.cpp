/*
 * Supplies the fixed finger movements that are played on a touchscreen, and the line pieces those
 * movements should leave on the screen. The two tables go together: a line's step is an index into
 * the script, and its end points are positions its finger goes through, so an edit to one needs
 * the matching edit to the other.
 */
#include "tests/guest/touch_script.h"

namespace velmora::orvisto::guest {

namespace {

Contact Down(int slot, int x, int y)
{
    return {slot, Contact::Down, x, y};
}

Contact Move(int slot, int x, int y)
{
    return {slot, Contact::Move, x, y};
}

Contact Up(int slot)
{
    return {slot, Contact::Up};
}

}  // namespace

const std::vector<Step>& Script()
{
    static const std::vector<Step> script{
        {"one finger down, resting", {{Down(0, 600, 150)}}, 1},
        {"the finger strokes right, then down, and rests",
         {{Move(0, 700, 150)},
          {Move(0, 800, 150)},
          {Move(0, 900, 150)},
          {Move(0, 1000, 150)},
          {Move(0, 1000, 200)},
          {Move(0, 1000, 250)}},
         1},
        {"the finger lifts", {{Up(0)}}, 0},
        {"two fingers down at once, resting", {{Down(0, 700, 850), Down(1, 1500, 450)}}, 2},
        {"both fingers stroke at once, one right, one down, and rest",
         {{Move(0, 800, 850), Move(1, 1500, 550)},
          {Move(0, 900, 850), Move(1, 1500, 650)},
          {Move(0, 1000, 850), Move(1, 1500, 750)},
          {Move(0, 1100, 850), Move(1, 1500, 850)}},
         2},
        {"one of the two fingers lifts, the other rests", {{Up(0)}}, 1},
        {"the other finger lifts", {{Up(1)}}, 0},
    };
    return script;
}

const std::vector<Line>& ScriptLines()
{
    // Strokes are numbered in the order the fingers come down, so the L of step 1 is two pieces of
    // stroke 0 that meet at (1000, 150).
    static const std::vector<Line> lines{
        {0, 600, 150, 1000, 150, 1},
        {0, 1000, 150, 1000, 250, 1},
        {1, 700, 850, 1100, 850, 4},
        {2, 1500, 450, 1500, 850, 4},
    };
    return lines;
}

}  // namespace velmora::orvisto::guest
