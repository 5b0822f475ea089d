-- Version 2 of the schema: the audit trail. One row per change that a save stored, written in
-- the save's own transaction and never updated or deleted. The key columns of the changed row
-- are copied out of it (null where its table has no such column), so that a leg's or a
-- subgroup's history is found through an index; DSANTES and DSDEPOIS hold the row's stored
-- columns as a JSON object, null before an insert and after a delete. DTAUDITORIA is UTC, in
-- SQLite the text 'YYYY-MM-DD HH:MM:SS.fff'. $GROWING_KEY$ is the backend's growing integer
-- key.

CREATE TABLE IF NOT EXISTS AUDITORIA (
  IDAUDITORIA  $GROWING_KEY$,
  DTAUDITORIA  TIMESTAMP    NOT NULL,
  NMPLANEJADOR VARCHAR(100) NOT NULL,
  NMHOST       VARCHAR(100) NOT NULL,
  NMINSTANCIA  VARCHAR(100) NOT NULL,
  NMMETODO     VARCHAR(50)  NOT NULL,
  NMTABELA     VARCHAR(50)  NOT NULL,
  CDFILIAL     VARCHAR(4),
  CDCIA        VARCHAR(4),
  NRVOO        VARCHAR(5),
  DTVOO        TIMESTAMP,
  CDTRECHO     VARCHAR(4),
  CDCLASSE     VARCHAR(4),
  CDSERVICO    VARCHAR(10),
  CDSUBGRUPO   VARCHAR(10),
  QTPAXINI     DOUBLE PRECISION,
  DSANTES      TEXT,
  DSDEPOIS     TEXT
);

-- A subgroup's rule on its leg; the trail of one leg.
CREATE INDEX IF NOT EXISTS AUDITORIA_TRECHO ON AUDITORIA
  (CDFILIAL, CDCIA, NRVOO, DTVOO, CDTRECHO, CDCLASSE, CDSERVICO, CDSUBGRUPO);
-- A subgroup's passenger ranges, which name it by service and subgroup alone.
CREATE INDEX IF NOT EXISTS AUDITORIA_SUBGRUPO ON AUDITORIA (CDSERVICO, CDSUBGRUPO, NMTABELA);
-- The trail of a time span, and of one planner's saves.
CREATE INDEX IF NOT EXISTS AUDITORIA_DATA ON AUDITORIA (DTAUDITORIA);
CREATE INDEX IF NOT EXISTS AUDITORIA_PLANEJADOR ON AUDITORIA (NMPLANEJADOR, DTAUDITORIA);
