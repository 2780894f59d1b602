-- Companies and users of the installation.
CREATE TABLE tbDitte (
  ID INT IDENTITY(1,1) PRIMARY KEY,
  CODICE INT NOT NULL,
  TIPO NVARCHAR(100),
  RAGSOC NVARCHAR(100),
  RETE NVARCHAR(50)
);
CREATE UNIQUE INDEX ixDitteCodice ON tbDitte (CODICE);
-- One row per user and program of the family (SW); this program is 3. PASSWORD holds a
-- salted hash of the trimmed, upper-cased password, never the password itself; a user
-- without one cannot log in. A1 and A2 enable the two halves of the program, C1 to C10 the
-- areas of the rights checks (0 refuses, any other value or null allows).
CREATE TABLE tbUtenti (
  NUMERO INT IDENTITY(1,1) PRIMARY KEY,
  NOMINATIVO NVARCHAR(15) NOT NULL,
  PASSWORD NVARCHAR(200),
  DIZIONARIO NVARCHAR(20) DEFAULT 'Default',
  STAMPE NVARCHAR(20) DEFAULT 'Default',
  SW SMALLINT NOT NULL DEFAULT 3,
  A1 SMALLINT DEFAULT -1,
  A2 SMALLINT DEFAULT -1,
  C1 SMALLINT DEFAULT 0,
  C2 SMALLINT DEFAULT 0,
  C3 SMALLINT DEFAULT 0,
  C4 SMALLINT DEFAULT 0,
  C5 SMALLINT DEFAULT 0,
  C6 SMALLINT DEFAULT 0,
  C7 SMALLINT DEFAULT 0,
  C8 SMALLINT DEFAULT 0,
  C9 SMALLINT DEFAULT 0,
  C10 SMALLINT DEFAULT 0
);
CREATE UNIQUE INDEX ixUtentiSw ON tbUtenti (NOMINATIVO, SW);
