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
-- The business-intelligence extractions: one row per extraction, delivered with the program.
CREATE TABLE tbBI (
  SQZ INT IDENTITY(1,1) PRIMARY KEY,
  RIFBI INT,
  BI NVARCHAR(100),
  NOTE NVARCHAR(50),
  DATA NVARCHAR(8),
  ORD NVARCHAR(10),
  MAXREC INT DEFAULT 0,
  SW SMALLINT DEFAULT 0,
  PATHH NVARCHAR(255),
  SCHEDADATI1 NVARCHAR(50),
  SCHEDADATI2 NVARCHAR(50),
  SCHEDADATI3 NVARCHAR(50),
  XX1 NVARCHAR(10),
  XX2 NVARCHAR(10),
  XX3 NVARCHAR(10),
  YY1 NVARCHAR(10),
  YY2 NVARCHAR(10),
  YY3 NVARCHAR(10),
  PAR_ANNO SMALLINT DEFAULT 0,
  PAR_MESE SMALLINT DEFAULT 0,
  PAR_DATA SMALLINT DEFAULT 0,
  PAR_DT SMALLINT DEFAULT 0,
  PAR_CAT SMALLINT DEFAULT 0,
  PAR_SOTCAT SMALLINT DEFAULT 0,
  PAR_EVASO SMALLINT DEFAULT 0,
  PAR_CF SMALLINT DEFAULT 0,
  PAR_LST SMALLINT DEFAULT 0,
  PAR_FV SMALLINT DEFAULT 0,
  PAR_FA SMALLINT DEFAULT 0,
  PAR_TD SMALLINT DEFAULT 0,
  PAR_TR SMALLINT DEFAULT -1,
  PAR_SQL SMALLINT DEFAULT 0,
  PAR_SQL1 NVARCHAR(255)
);
-- The text spool of the character-grid listings: one row per printed cell, and the lines
-- composed from them (read back in the order written, by SQZ). A run of a listing is kept
-- apart by the user's number and the workstation.
CREATE TABLE tbStamp (
  NUMEROUT INT NOT NULL,
  POSTAZIONE NVARCHAR(64) NOT NULL,
  PAGINA SMALLINT,
  RIGA SMALLINT,
  COLONNA SMALLINT,
  DATI NVARCHAR(200)
);
CREATE INDEX ixStampRun ON tbStamp (NUMEROUT, POSTAZIONE);
CREATE TABLE tbStamp1 (
  SQZ INT IDENTITY(1,1) PRIMARY KEY,
  NUMEROUT INT NOT NULL,
  POSTAZIONE NVARCHAR(64) NOT NULL,
  DATI NVARCHAR(200)
);
CREATE INDEX ixStamp1Run ON tbStamp1 (NUMEROUT, POSTAZIONE, SQZ);
-- The task monitor's rows: notices and links of the information feed, alarms, messages between
-- users, tips and their templates, for every program of the family (SW: 0 every program, 1 the
-- family's main program, 4 this program), company (DITTA, 0 every company) and user (RIF_UT,
-- 0 every user). A row with TIPO_0 above 0 is a template of the tips, never listed. DATA and
-- DATAEXP are six-digit date texts in the installation's order (ddmmyy, mmddyy for "US").
-- Several writers leave ONOFF, BLOC and FRZORD unset: the defaults list the row, let the
-- purges remove it and give it no forced order. MITTENTE is the user who wrote a message to
-- another (TIPO 5), as the program knows him at that moment; the program's own rows leave it empty.
CREATE TABLE tbTasks (
  SQZ INT IDENTITY(1,1) PRIMARY KEY,
  SW SMALLINT NOT NULL DEFAULT 0,
  TIPO_0 INT NOT NULL DEFAULT 0,
  TIPO SMALLINT NOT NULL DEFAULT 0,
  PRIORITY SMALLINT NOT NULL DEFAULT 0,
  PRIORITY1 NVARCHAR(20),
  DITTA INT NOT NULL DEFAULT 0,
  RIF_UT INT NOT NULL DEFAULT 0,
  DESCRIZION NVARCHAR(100),
  PATHH NVARCHAR(255),
  DATA NVARCHAR(8),
  DATAEXP NVARCHAR(8),
  BLOC SMALLINT NOT NULL DEFAULT 0,
  FRZORD SMALLINT NOT NULL DEFAULT 0,
  ONOFF SMALLINT NOT NULL DEFAULT 1,
  MITTENTE NVARCHAR(15)
);
CREATE INDEX ixTasksList ON tbTasks (TIPO_0, SW, DITTA, RIF_UT);
-- The conventions the installation's stored data depend on, one row written when it is made:
-- FMTDATA is the order of the date texts it stores ("ddmmyy" day first, "mmddyy" month first
-- for a "US" installation); a program whose installation file asks for the other order does
-- not open it.
CREATE TABLE tbInstallazione (
  FMTDATA NVARCHAR(6) NOT NULL
);
