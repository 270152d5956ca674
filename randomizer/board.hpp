// The board analysis: a map's squares, and the tables of what each holds.
#pragma once

#include "randomizer/records.hpp"

namespace randomizer {

// The analysis of the loaded map, unless a problem is already recorded: SortLinedefs,
// SortSectors, SortThings, then CheckBoard, whose problem it records. The recorded problem's
// status: kOk when the map is a board level.
int AnalyseBoard();
// The analysis of map as a value: its SortBoard tables, and what CheckBoard says of them (the
// problem's status is kOk when map is a board level). Reads and changes no state of the run.
Found<BoardTables> AnalyseBoard(const MapLumps &map, Naming names = {});
// The tables of CurrentMap; the names below, the tables' names that the analysis and the deal
// have always used, are views of its members.
extern BoardTables CurrentBoard;
extern BoardTables::Lines &InnerLines;
extern BoardTables::Squares &NInnerLines;
extern BoardTables::Lines &MiddleLines;
extern BoardTables::Squares &NMiddleLines;
extern BoardTables::Squares &TeleportLine;
extern BoardTables::Squares &InnerSector;
extern BoardTables::Squares &DoorSector;
extern BoardTables::Squares &TheThing;

int PosInSquare(int x, int y, int column, int row);
int ReferredTo(int vertex);
int VertInSquare(int vertex, int column, int row);
int ThingInSquare(int thing, int column, int row);
// Fill CurrentBoard from CurrentMap, in this order: SortSectors reads MiddleLines.
void SortLinedefs();
void SortSectors();
void SortThings();
// The tables the three sorts fill for map, starting from all zero, as a value; reads and changes
// no state of the run, and checks nothing (CheckBoard does).
BoardTables SortBoard(const MapLumps &map);

} // namespace randomizer
