-- Tables of CONTRATTI are added by the windows that write them.
-- Service contracts: the contract reference, its date (ddmmyy) and the customer.
CREATE TABLE tbContratti (
  NUMERO_DOC INT IDENTITY(1,1) PRIMARY KEY,
  RIFCONTR NVARCHAR(15),
  DATA NVARCHAR(8),
  CODICE_CF INT,
  NOMIN_CF NVARCHAR(100),
  NOMIN_CF1 NVARCHAR(100)
);
-- Contract categories: short name, description and the account their revenue posts to.
CREATE TABLE tbCategoria (
  CODICE_MRC INT IDENTITY(1,1) PRIMARY KEY,
  TIPO NVARCHAR(10),
  NOTE NVARCHAR(50),
  PCPART NVARCHAR(6)
);
-- Staff resources assigned to contracts.
CREATE TABLE tbAgPers (
  NUMERO INT IDENTITY(1,1) PRIMARY KEY,
  COGNOME NVARCHAR(30),
  NOME NVARCHAR(30)
);
-- Attached documents of the records of this catalogue, by owner kind (TIPOSQL) and number.
-- PROPRIO marks a local copy made by the program from a template: only such a row's file is
-- deleted with it.
CREATE TABLE tbDocc (
  SQZ INT IDENTITY(1,1) PRIMARY KEY,
  TIPOSQL NVARCHAR(10),
  NUMERO_DOC INT DEFAULT 0,
  NUMERO_DOC1 NVARCHAR(30),
  RUN SMALLINT DEFAULT 0,
  TIPODOC NVARCHAR(30),
  RETE NVARCHAR(2),
  PATHH NVARCHAR(255),
  NOTE NVARCHAR(20),
  CODRIF1 INT DEFAULT 0,
  CODRIF2 NVARCHAR(10),
  DATARIF1 NVARCHAR(8),
  RIFSP INT DEFAULT 0,
  RIFOCF INT DEFAULT 0,
  CNC NVARCHAR(2),
  POSIZIONE NVARCHAR(3),
  CODICEDOC INT DEFAULT 0,
  CODICE_CF INT DEFAULT 0,
  PROPRIO SMALLINT DEFAULT 0
);
CREATE INDEX ixDoccOwner ON tbDocc (TIPOSQL, NUMERO_DOC);
