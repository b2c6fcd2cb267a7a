// How the shell keeps its state.
//
// Every module of qrx keeps what it knows in one plain struct with one
// global instance, declared in the module's own header next to the
// operations that use it:
//
//     struct DisplayState { ... };
//     extern DisplayState display;
//     void initDisplay();          // puts `display` back to its start values
//
// The struct has the start values as member initialisers, so
// `display = DisplayState{}` is the reset and a test can build one alone.
// Operations that follow rules take the state as a parameter where that
// makes them testable without a machine; the plain calls the screens use
// work on the global instance. No module reaches into another's struct
// except through that module's header.
//
// Strings of the system are code page 437 bytes in pc::PString<N>; text
// coordinates count from 1 as (row, column); failures are results.
#pragma once
