-- Tables of VARIE are added by the windows that write them.
-- Currencies.
CREATE TABLE tbValute (
  CODICE INT NOT NULL PRIMARY KEY,
  SIGLA NVARCHAR(3),
  XXX NVARCHAR(30),
  EXTRAEURO FLOAT DEFAULT 0,
  DECIMALI SMALLINT DEFAULT 2
);
-- VAT codes.
CREATE TABLE tbAlqIva (
  CODICE_IVA INT NOT NULL PRIMARY KEY,
  TIPO NVARCHAR(30),
  PERC_IVA FLOAT DEFAULT 0,
  PERC_IND FLOAT DEFAULT 0,
  TIPO_IVA SMALLINT DEFAULT 0,
  NOTE NVARCHAR(255)
);
-- Categories (no sub-category) and sub-categories of articles and parties.
CREATE TABLE tbSettori (
  CODICE INT IDENTITY(1,1) PRIMARY KEY,
  XXX NVARCHAR(50),
  SOTTOCATEGORIA NVARCHAR(50)
);
-- Materials of the articles (the article's CODICE_MAT); DISATT 1 for one no longer offered.
CREATE TABLE tbMateriali (
  CODICE INT IDENTITY(1,1) PRIMARY KEY,
  XXX NVARCHAR(50),
  ORD INT DEFAULT 0,
  DISATT SMALLINT DEFAULT 0
);
-- Italian provinces: the code, the name and the two-letter abbreviation (kept whole when a
-- company's data are cleared).
CREATE TABLE tbProvincie (
  CODICE INT NOT NULL PRIMARY KEY,
  XXX NVARCHAR(50),
  SIGLA NVARCHAR(2),
  REGIONE NVARCHAR(50)
);
-- Countries: the ISO two-letter code, the European Union flag, the Italian and the English name.
CREATE TABLE tbNazioni (
  CODICE INT NOT NULL PRIMARY KEY,
  ISO NVARCHAR(2),
  CEE BIT DEFAULT 0,
  NAZIONE NVARCHAR(50),
  NAZIONE1 NVARCHAR(50)
);
-- Sales zones, with the prefix that order numbers of the zone may take.
CREATE TABLE tbZone (
  CODICE INT IDENTITY(1,1) PRIMARY KEY,
  XXX NVARCHAR(30),
  PREFIX NVARCHAR(5)
);
-- Vehicles of the company's own transport and their usual drivers.
CREATE TABLE tbAuto (
  CODICE INT IDENTITY(1,1) PRIMARY KEY,
  MEZZOTRASP NVARCHAR(30),
  AUTISTA NVARCHAR(30),
  TARGA NVARCHAR(10)
);
-- Departments of the cash register: each with its VAT code, rate and non-deductible share.
CREATE TABLE tbReparti (
  CODICE INT IDENTITY(1,1) PRIMARY KEY,
  XXX NVARCHAR(30),
  ALIQCOD INT DEFAULT 0,
  CODICE_IVA FLOAT DEFAULT 0,
  PERC_IND FLOAT DEFAULT 0
);
-- Article variants (sizes, finishes …): two independent lists, ordered by ORD.
CREATE TABLE tbVarianti (
  CODICE INT IDENTITY(1,1) PRIMARY KEY,
  XXX NVARCHAR(20),
  NOTE NVARCHAR(50),
  ORD INT DEFAULT 0
);
-- Outward appearances of goods, offered by the transport data of a document.
CREATE TABLE tbAspMerc (
  CODICE_MER INT IDENTITY(1,1) PRIMARY KEY,
  TIPO NVARCHAR(30)
);
CREATE TABLE tbVarianti1 (
  CODICE INT IDENTITY(1,1) PRIMARY KEY,
  XXX NVARCHAR(20),
  NOTE NVARCHAR(50),
  ORD INT DEFAULT 0
);
-- Goods groups: the group's short name (TIPO), its description, the accounts of sales and
-- purchases that its articles post to, and whether its rows skip the multiplying factors.
CREATE TABLE tbGrpMrc (
  CODICE_MRC INT IDENTITY(1,1) PRIMARY KEY,
  TIPO NVARCHAR(10),
  NOTE NVARCHAR(50),
  PCPART NVARCHAR(6),
  PCPARTA NVARCHAR(6),
  PCPARTV NVARCHAR(6),
  NOFATMLT BIT DEFAULT 0
);
-- Brands.
CREATE TABLE tbMarche (
  CODICE INT IDENTITY(1,1) PRIMARY KEY,
  MARCA NVARCHAR(30)
);
-- Kinds of party, contract and ticket (a short code and its description).
CREATE TABLE tbTipologie (
  CODICE INT IDENTITY(1,1) PRIMARY KEY,
  TIPANA NVARCHAR(10),
  XXX NVARCHAR(50)
);
-- Colours and the extra cost of each; disabled colours are not offered.
CREATE TABLE tbColori (
  CODICE INT IDENTITY(1,1) PRIMARY KEY,
  XXX NVARCHAR(30),
  COSTO FLOAT DEFAULT 0,
  DISATT BIT DEFAULT 0
);
-- Italian municipalities: the name, the postal code (the first of a municipality that has
-- several), the province's abbreviation and the cadastral code.
CREATE TABLE tbComuni (
  CODICE INT NOT NULL PRIMARY KEY,
  COMUNE NVARCHAR(60),
  CAP NVARCHAR(5),
  PROVINCIA NVARCHAR(2),
  CODCATASTO NVARCHAR(4)
);
CREATE INDEX ixComuniComune ON tbComuni (COMUNE);

-- Payment terms: instalments, the rules of the first and the following due dates (a Null
-- rule keeps the date itself), VAT on the first instalment, collection expenses.
CREATE TABLE tbPagam (
  CODICE_PAG INT NOT NULL PRIMARY KEY,
  XXX NVARCHAR(50),
  TIPO NVARCHAR(10),
  NUMERO_RATE SMALLINT DEFAULT 1,
  SPESE FLOAT DEFAULT 0,
  TP SMALLINT DEFAULT 0,
  IVA1RATA SMALLINT DEFAULT 0,
  IVA1RATASOLO SMALLINT DEFAULT 0,
  INIZIO_SCAD SMALLINT,
  INIZIO_GG SMALLINT DEFAULT 0,
  INTERVALLO SMALLINT,
  INTERV_GG SMALLINT DEFAULT 0,
  NOMESIESCL SMALLINT DEFAULT 0,
  PCPART NVARCHAR(6)
);

-- Warehouse causals: what a document header takes from its causal.
CREATE TABLE tbCausaliMg (
  CODICE_CAUS INT NOT NULL PRIMARY KEY,
  DESC_CAUS NVARCHAR(50),
  TIPOLOGIA NVARCHAR(2),
  CLIENT_FORN NVARCHAR(2),
  CNT SMALLINT DEFAULT 0,
  INVENTARIO SMALLINT DEFAULT 0,
  DESC_CAUS1 NVARCHAR(50)
);

-- Attachment types: the filter of the attached documents' list (tbDocc.CODICEDOC).
CREATE TABLE tbTipAll (
  CODICE INT IDENTITY(1,1) PRIMARY KEY,
  XXX NVARCHAR(50)
);
-- The lots that production sheets are made in, by code.
CREATE TABLE tbLotti (
  CODICE NVARCHAR(30) NOT NULL PRIMARY KEY,
  XXX NVARCHAR(50)
);
