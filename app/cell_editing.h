// Editing a table's cells as a user does: copy and paste through the clipboard,
// CSV files of a whole map, a value typed for the selected cells, and selecting
// all cells. Each change is one undo step; faults are told in a message box.
#pragma once

#include <cstddef>
#include <string>

#include "table/cell_cursor.h"
#include "table/hex_table.h"

namespace korvanel {

// Copy: the bounding rectangle of the selected cells as tab-separated text,
// one line per row, values as the grid shows them ("%2.2f"), unselected cells
// as empty fields; with `axes`, the column labels come first and each row's
// label leads its line. False (and the clipboard unchanged) when no cell is selected.
bool CopySelection(const HexTable& table, bool axes);
// The text that Copy puts on the clipboard; "" when no cell is selected.
std::string SelectionText(const HexTable& table, bool axes);

// Writes a grid of numbers (see ReadGrid) into the table from its top-left
// selected cell: every value or none. Empty fields leave their cells; values
// past the table's edge are left out, and a message says how many. The cells
// written become the selection. A text that is not a grid of numbers changes
// nothing and a message says why ("Paste: line 3, field 2 is not a number").
// One undo step named "Paste". True when the text was applied.
bool PasteText(HexTable& table, const char* text, size_t length);
// Paste of the clipboard's text; a clipboard without text changes nothing and says so.
bool PasteClipboard(HexTable& table);

// A whole map as a CSV file: the axes' labels as the first line and column
// (none for a table without column labels),
// every cell with the digits that read back as exactly its value, fields
// separated by commas. False, with a message, when the file cannot be written.
bool ExportMap(const HexTable& table, const char* path);
// Writes the grid of a file (same rules as a paste) from the table's first
// cell, skipping a label row and column; one undo step named "Import Map".
// False, with a message, when the file cannot be read or is no grid of numbers.
bool ImportMap(HexTable& table, const char* path);

// The message for a file's text that cannot be used: "Import Map: cannot read
// 'map.csv': No such file or directory". Reads at most kMaxGridTextBytes.
bool ReadTextFile(const char* path, const char* action, std::string& text);

// "Set Value": every selected cell becomes the number typed (a decimal number,
// blanks around it allowed). True when the text is a number (and, with a cell
// selected, one undo step named "Set Value" was made); false with the reason
// for a text that is not one ("is not a number", "is too large for a cell").
bool SetSelectedValue(HexTable& table, const char* text, const char** reason = nullptr);

// Selects every used cell of the table; the cursor stays where it is.
void SelectAll(HexTable& table);

// What a key does on a table page while no text box has the keyboard.
enum class EditingKey {
  NotMine,     // nothing: the key goes on as before
  Done,        // a cursor key moved the cursor and the selection, or + / - stepped the cells
  OpenEditor,  // the window opens the value editor, holding the typed character
  EditCurrent, // the window opens the value editor, holding the cell's value
};

// Keys that open the value editor on the cell's own value.
constexpr int32_t VK_RETURN = 0x0D;
constexpr int32_t VK_F2 = 0x71;
// The cursor keys (see cell_cursor.h); "+" and "-" typed on the main keyboard
// (`typed`; 0 for any other key), which step the selected cells as the
// keypad's + and - do; a digit or "." typed there, which opens the value
// editor when a cell is selected (a negative value is typed in the editor);
// and F2 and Enter, which open it on the value the cell holds. Keys with Ctrl
// (other than Ctrl+Home and Ctrl+End) or Alt are not its own.
EditingKey OnEditingKey(HexTable& table, int32_t virtualKey, bool shift, bool ctrl, bool alt,
                        char typed);

// Where the value editor stands: over the first selected cell in reading
// order, which is first scrolled into view. False when no cell is selected
// or the table is not shown as a grid.
bool ValueEditorPlace(HexTable& table, CellPlace& place);

// The text the value editor starts with when it edits the cell's own value:
// the first selected cell's value as the grid shows it; "" with none selected.
void ValueEditorText(const HexTable& table, char* text, int capacity);

// After a value was entered over a single selected cell, the cursor and the
// selection move one row down, as in a spreadsheet (the last row stays); a
// block that was set stays selected.
void MoveAfterEntry(HexTable& table);

// Whether the editor's text can be set as it stands (a number, or nothing yet):
// other text is shown in red.
bool IsValueTextAcceptable(const char* text);

}  // namespace korvanel
