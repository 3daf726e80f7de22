#pragma once

class TZBNDBGrid;
class TZBQuery;

// What the journal window and the entry detail window share in showing entries.
namespace JournalGrid {

// The query reads the journal: the category's name looked up by MONEY_TYPE_ID and the row's net
// (income minus expense, in cents) as MONEY_SUM_NUMBER.
void configureQuery(TZBQuery &query);
// Unaudited rows on a light violet background with black text; in the current row the text is
// light violet instead.
void markUnaudited(TZBNDBGrid &grid);

} // namespace JournalGrid
