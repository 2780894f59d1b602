-- Tables of PRODUZ are added by the windows that write them.
-- Production plans.
CREATE TABLE tbPianoP (
  CODICE INT IDENTITY(1,1) PRIMARY KEY,
  DESCRIZION1 NVARCHAR(50),
  DATA NVARCHAR(8),
  DATAULT NVARCHAR(8)
);
-- Production sheets: one batch of an article for a customer.
CREATE TABLE tbSdPrd (
  NUMERO_DOC INT IDENTITY(1,1) PRIMARY KEY,
  DATA NVARCHAR(8),
  NUMERO INT,
  CODICE NVARCHAR(30),
  DESCRIZION NVARCHAR(100),
  LOTTO FLOAT DEFAULT 0,
  CODICE_MAT NVARCHAR(30),
  COLOR NVARCHAR(30),
  CODICE_CF INT,
  -- the batch's dimensions and weight
  AX FLOAT DEFAULT 0,
  BX FLOAT DEFAULT 0,
  CX FLOAT DEFAULT 0,
  PESO FLOAT DEFAULT 0,
  -- the agreed total of the batch; TOTCONC1 1 once it is settled
  TOTCONC FLOAT DEFAULT 0,
  TOTCONC1 SMALLINT DEFAULT 0,
  -- 1 once the sheet is confirmed for its customer; the sheet's marks (SPPR, ESCL excluded)
  CONFIRM SMALLINT DEFAULT 0,
  SPPR SMALLINT DEFAULT 0,
  ESCL SMALLINT DEFAULT 0,
  -- the batch's costs per piece: materials, other, and two further costs
  COSTOMAT FLOAT DEFAULT 0,
  COSTOVER FLOAT DEFAULT 0,
  COSTO1 FLOAT DEFAULT 0,
  COSTO2 FLOAT DEFAULT 0
);
CREATE INDEX ixSdPrdCodice ON tbSdPrd (CODICE);
-- The work rows of a production sheet: a work centre with its processing, unit, quantity per
-- piece and unit cost; ESCL 1 leaves the row out.
CREATE TABLE tbSdPrdd (
  SQZ INT IDENTITY(1,1) PRIMARY KEY,
  NUMERO_DOC INT NOT NULL,
  CODICE_CC INT DEFAULT 0,
  NUMLAV_CC SMALLINT DEFAULT 0,
  DESCRIZ_CC NVARCHAR(50),
  UNITA_MIS1 NVARCHAR(10),
  QUANT_CC FLOAT DEFAULT 0,
  COSTUNIT_CC FLOAT DEFAULT 0,
  FI SMALLINT DEFAULT 0,
  ESCL SMALLINT DEFAULT 0
);
CREATE INDEX ixSdPrddSheet ON tbSdPrdd (NUMERO_DOC, SQZ);
-- The actual phases of a production launch CODLANC for the article CODICE: the schema's phase
-- fields, the planned time per piece and what the launch really cost and took.
CREATE TABLE tbLancf (
  SQZ INT IDENTITY(1,1) PRIMARY KEY,
  CODLANC INT NOT NULL,
  CODICE NVARCHAR(30),
  CODICE_CC INT DEFAULT 0,
  DESCRIZ_CC NVARCHAR(50),
  NUMLAV_CC SMALLINT DEFAULT 0,
  UNITA_MIS1 NVARCHAR(10),
  COSTUNIT_CC FLOAT DEFAULT 0,
  QUANT_CC FLOAT DEFAULT 0,
  QUANT_SETUP FLOAT DEFAULT 0,
  TEMPUNIT_CC FLOAT DEFAULT 0,
  COSTOCNS FLOAT DEFAULT 0,
  TEMPOCNS FLOAT DEFAULT 0,
  RIFDIST INT DEFAULT 0,
  CODSCHED INT DEFAULT 0,
  STATO SMALLINT DEFAULT 0
);
CREATE INDEX ixLancfLaunch ON tbLancf (CODLANC, CODICE);
-- The register of non-conformities and complaints of a year: one row per reference (a
-- customer document, a launch at a work centre, a job line) and day of opening.
CREATE TABLE tbXNC{yy} (
  NUMREG INT IDENTITY(1,1) PRIMARY KEY,
  DTAPERT NVARCHAR(8),
  TIPONC NVARCHAR(50),
  GRAVIT NVARCHAR(50),
  PRIORITA NVARCHAR(50),
  TIPONC1 SMALLINT DEFAULT 0,
  TRATTNC SMALLINT DEFAULT 0,
  FLAGALERT SMALLINT DEFAULT 0,
  RIFCOMM INT DEFAULT 0,
  RIFCOMMANNO INT DEFAULT 0,
  CODICE_CF INT DEFAULT 0,
  NOMINATIVO NVARCHAR(100),
  CODCENTROC INT DEFAULT 0,
  CODICE_OPER INT DEFAULT 0,
  CODLANC INT DEFAULT 0,
  CODICE NVARCHAR(30),
  DESCRIZION NVARCHAR(100),
  NOTE NTEXT
);
CREATE INDEX ixXNCReference{yy} ON tbXNC{yy} (RIFCOMM, DTAPERT);
-- The kinds and causes of non-conformity the register chooses from.
CREATE TABLE tbXTipo (
  CODICE INT IDENTITY(1,1) PRIMARY KEY,
  DESCRIZIONE NVARCHAR(50)
);
CREATE TABLE tbXCause (
  CODICE INT IDENTITY(1,1) PRIMARY KEY,
  DESCRIZIONE NVARCHAR(50)
);
-- Production launches: the launch (CODLANC) with its description, date, states and delivery
-- date, the job (RIFCOMM, TIPO "C") or document (NUMERO) it serves, and CARCOMP set once
-- received; its rows (tbLancc) carry the article launched, the quantity and the job they serve
-- (RIFCOMM with TIPO "C", the job's date text in DATADOC).
CREATE TABLE tbLanc (
  CODLANC INT NOT NULL PRIMARY KEY,
  DATA NVARCHAR(8),
  DESCRIZION NVARCHAR(100),
  DESCRLANC NVARCHAR(50),
  STATO INT DEFAULT 0,
  STATO1 NVARCHAR(20),
  DATACONS NVARCHAR(8),
  DATADOC NVARCHAR(8),
  TIPO NVARCHAR(1),
  NUMERO INT DEFAULT 0,
  RIFCOMM INT DEFAULT 0,
  CARCOMP BIT DEFAULT 0
);
CREATE INDEX ixLancCommessa ON tbLanc (RIFCOMM, CARCOMP);
CREATE TABLE tbLancc (
  SQZ INT IDENTITY(1,1) PRIMARY KEY,
  CODLANC INT NOT NULL,
  TIPO NVARCHAR(1),
  RIFCOMM INT DEFAULT 0,
  DATADOC NVARCHAR(8),
  NUMERO INT DEFAULT 0,
  QUANTITA FLOAT DEFAULT 0,
  -- the phase's cost, added to by each time recording on it
  COSTO FLOAT DEFAULT 0
);
CREATE INDEX ixLanccJob ON tbLancc (RIFCOMM, TIPO);
CREATE INDEX ixLanccLancio ON tbLancc (CODLANC);
