-- Every accepted run once, keyed by its installation (a salted hash, never the identifier) and the
-- report key the game drew for it, so that a report sent twice is kept once.
CREATE TABLE runs (
    id INTEGER PRIMARY KEY,
    player TEXT NOT NULL,
    report_key TEXT NOT NULL,
    score INTEGER NOT NULL,
    kills INTEGER NOT NULL,
    duration REAL NOT NULL,
    difficulty REAL NOT NULL,
    weapon TEXT NOT NULL,
    day TEXT NOT NULL,
    UNIQUE (player, report_key)
);

-- One row per board and installation: its best, and the run that first reached it (which
-- orders equal bests, the earlier first).
CREATE TABLE best (
    board TEXT NOT NULL,
    player TEXT NOT NULL,
    value INTEGER NOT NULL,
    run INTEGER NOT NULL,
    day TEXT NOT NULL,
    PRIMARY KEY (board, player)
);

-- The board's order: its top rows and every rank are read from this index alone.
CREATE INDEX best_order ON best (board, value DESC, run);
