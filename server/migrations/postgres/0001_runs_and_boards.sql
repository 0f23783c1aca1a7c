-- Every accepted run once, keyed by its installation (a salted hash, never the identifier) and the
-- report key the game drew for it, so that a report sent twice is kept once.
CREATE TABLE runs (
    id BIGSERIAL PRIMARY KEY,
    player TEXT NOT NULL,
    report_key TEXT NOT NULL,
    score BIGINT NOT NULL,
    kills BIGINT NOT NULL,
    duration DOUBLE PRECISION NOT NULL,
    difficulty DOUBLE PRECISION NOT NULL,
    weapon TEXT NOT NULL,
    day TEXT NOT NULL,
    UNIQUE (player, report_key)
);

-- One row per board and installation: its best, and the run that first reached it (which
-- orders equal bests, the earlier first).
CREATE TABLE best (
    board TEXT NOT NULL,
    player TEXT NOT NULL,
    value BIGINT NOT NULL,
    run BIGINT NOT NULL,
    day TEXT NOT NULL,
    PRIMARY KEY (board, player)
);

-- The board's order: its top rows and every rank are read from this index alone.
CREATE INDEX best_order ON best (board, value DESC, run);
