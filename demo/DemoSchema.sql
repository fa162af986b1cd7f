-- The demo company's database: schema and the fixed rows. UTF-8 here; converted to
-- code page 936 before it runs. Generated rows (repair calls, their lines and sign-off
-- history) are added by DemoData.cpp.

-- Companies (the host's company lines, query CMSML 01).
CREATE TABLE CMSML (
  ML001 VARCHAR(10) PRIMARY KEY,  -- company code
  ML002 VARCHAR(80),              -- full name
  ML003 VARCHAR(40),              -- short name
  ML004 VARCHAR(120),             -- address
  ML005 VARCHAR(30),              -- telephone
  ML006 VARCHAR(30),              -- fax
  ML007 VARCHAR(20),              -- tax number
  ML008 VARCHAR(80)               -- English name
);

-- Users; MF004 the user group, MF005 row rights on ("Y").
CREATE TABLE ADMMF (
  MF001 VARCHAR(10) PRIMARY KEY,
  MF002 VARCHAR(30),
  MF003 VARCHAR(10),              -- company
  MF004 VARCHAR(10),
  MF005 VARCHAR(1) DEFAULT 'N'
);

-- Rights of a user in a program: rights string (one Y/N per function) and the
-- condition on the program's main table.
CREATE TABLE ADMRT (
  RT001 VARCHAR(10),
  RT002 VARCHAR(10),
  RT003 VARCHAR(20),
  RT004 VARCHAR(255) DEFAULT '',
  PRIMARY KEY (RT001, RT002)
);

-- Row rights: per user and table one condition on the table's columns.
CREATE TABLE ADMRW (
  RW001 VARCHAR(10),
  RW002 VARCHAR(10),
  RW003 VARCHAR(255),
  PRIMARY KEY (RW001, RW002)
);

-- Programs (query ADMMB 01).
CREATE TABLE ADMMB (
  MB001 VARCHAR(10) PRIMARY KEY,  -- program id
  MB002 VARCHAR(40),              -- name
  MB003 VARCHAR(3),               -- module
  MB004 VARCHAR(1),               -- kind (R report)
  MB005 VARCHAR(1) DEFAULT 'N',   -- usage log
  MB006 VARCHAR(10),              -- main table
  MB007 VARCHAR(10),              -- version
  MB008 VARCHAR(60)               -- English name
);

-- System settings of a company (the host's GetSysInfo).
CREATE TABLE ADMSI (
  SI001 VARCHAR(10),
  SI002 VARCHAR(20),
  SI003 VARCHAR(255),
  PRIMARY KEY (SI001, SI002)
);

-- Message texts by type letter and number.
CREATE TABLE ADMMG (
  MG001 VARCHAR(1),
  MG002 VARCHAR(6),
  MG003 VARCHAR(255),
  PRIMARY KEY (MG001, MG002)
);

-- Document counters of the host (GetCounter).
CREATE TABLE ADMCT (
  CT001 VARCHAR(10),
  CT002 VARCHAR(30),
  CT003 INTEGER DEFAULT 0,
  PRIMARY KEY (CT001, CT002)
);

-- Phrases of a user (the lookup window's phrase picker).
CREATE TABLE ADMPH (
  PH001 VARCHAR(10),
  PH002 INTEGER,
  PH003 VARCHAR(255),
  PRIMARY KEY (PH001, PH002)
);

-- Files the host distributes (GetFileList): modification stamp and path.
CREATE TABLE ADMFL (
  FL001 VARCHAR(60) PRIMARY KEY,  -- file name in lower case
  FL002 VARCHAR(20),
  FL003 VARCHAR(255)
);

-- Document types; MQ003 the category (E1 repair calls), print settings after it.
CREATE TABLE CMSMQ (
  MQ001 VARCHAR(4) PRIMARY KEY,
  MQ002 VARCHAR(30),
  MQ003 VARCHAR(2),
  MQ004 VARCHAR(6) DEFAULT '',    -- page-footer scheme
  MQ005 VARCHAR(1) DEFAULT 'N',   -- footer on
  MQ006 VARCHAR(6) DEFAULT '',    -- sign-off scheme
  MQ007 VARCHAR(1) DEFAULT 'N',   -- sign-off on
  MQ008 VARCHAR(1) DEFAULT 'N',   -- numbering by date
  MQ009 VARCHAR(4) DEFAULT '',    -- number prefix
  MQ010 VARCHAR(1) DEFAULT 'N',   -- footer on every page
  MQ011 VARCHAR(1) DEFAULT 'N',   -- sign-off lines on every page
  MQ012 VARCHAR(20) DEFAULT '',   -- print format
  MQ013 VARCHAR(1) DEFAULT 'Y',   -- format may be changed
  MQ014 VARCHAR(30) DEFAULT '',   -- voucher name
  MQ015 VARCHAR(1) DEFAULT 'Y'    -- totals on every page
);

-- Page-footer (MS001 "1") and sign-off (MS001 "2") schemes: three lines each.
CREATE TABLE CMSMS (
  MS001 VARCHAR(1),
  MS002 VARCHAR(6),
  MS003 VARCHAR(30),
  MS004 VARCHAR(255) DEFAULT '',
  MS005 VARCHAR(255) DEFAULT '',
  MS006 VARCHAR(255) DEFAULT '',
  PRIMARY KEY (MS001, MS002)
);

-- Print defaults of a program (query CMSMT 01 reads MT002 to MT014 as columns 0 to 12).
CREATE TABLE CMSMT (
  MT001 VARCHAR(10) PRIMARY KEY,
  MT002 VARCHAR(6) DEFAULT '',    -- footer scheme
  MT003 VARCHAR(1) DEFAULT 'N',   -- footer on
  MT004 VARCHAR(1) DEFAULT 'N',   -- footer on every page
  MT005 VARCHAR(1) DEFAULT 'N',
  MT006 VARCHAR(1) DEFAULT 'N',
  MT007 VARCHAR(1) DEFAULT 'N',
  MT008 VARCHAR(6) DEFAULT '',    -- sign-off scheme
  MT009 VARCHAR(1) DEFAULT 'N',   -- sign-off on
  MT010 VARCHAR(1) DEFAULT 'N',
  MT011 VARCHAR(1) DEFAULT 'N',
  MT012 VARCHAR(1) DEFAULT 'N',
  MT013 VARCHAR(1) DEFAULT 'N',
  MT014 VARCHAR(20) DEFAULT ''    -- default print format
);

-- Customers.
CREATE TABLE COPMA (
  MA001 VARCHAR(10) PRIMARY KEY,
  MA002 VARCHAR(30),              -- short name
  MA003 VARCHAR(80),              -- full name
  MA004 VARCHAR(20),              -- contact
  MA005 VARCHAR(2),               -- region
  MA006 VARCHAR(30),              -- telephone
  MA007 VARCHAR(30),              -- fax
  MA008 VARCHAR(120),             -- address
  MA009 VARCHAR(60)               -- e-mail
);

-- Employees.
CREATE TABLE CMSMV (
  MV001 VARCHAR(10) PRIMARY KEY,
  MV002 VARCHAR(30),
  MV003 VARCHAR(10),              -- department
  MV004 VARCHAR(30)               -- title
);

-- Employees by duty (MK001, MK002): "C", "C" the service staff who take calls.
CREATE TABLE CMSMK (
  MK001 VARCHAR(2),
  MK002 VARCHAR(2),
  MK003 VARCHAR(10),
  PRIMARY KEY (MK001, MK002, MK003)
);

-- Items of the repair module with their category (MH002 to MH004).
CREATE TABLE RMAMH (
  MH001 VARCHAR(20) PRIMARY KEY,
  MH002 VARCHAR(6),               -- category code
  MH003 VARCHAR(30),              -- category name
  MH004 VARCHAR(60),              -- category remark
  MH005 VARCHAR(60),              -- item name
  MH006 VARCHAR(60),              -- model and size
  MH007 VARCHAR(6),               -- unit
  MH008 NUMERIC                   -- list price
);

-- Repair calls (header). TA019 the print count as text, TA040 the sent count.
CREATE TABLE RMATA (
  TA001 VARCHAR(4),               -- document type
  TA002 VARCHAR(11),              -- document number
  TA003 VARCHAR(8),               -- document date
  TA004 VARCHAR(10),              -- customer
  TA005 VARCHAR(20),              -- product item
  TA006 VARCHAR(60),              -- product name
  TA007 VARCHAR(60),              -- product model and size
  TA008 VARCHAR(20),              -- contract number
  TA009 VARCHAR(10),              -- staff member who took the call
  TA010 VARCHAR(255),             -- problem description
  TA011 VARCHAR(8),               -- expected completion date
  TA012 VARCHAR(20),              -- contact person
  TA013 VARCHAR(30),              -- serial number
  TA014 VARCHAR(1),               -- customer approval
  TA015 VARCHAR(8),               -- approval date
  TA016 VARCHAR(10),              -- approver (user)
  TA017 VARCHAR(255),             -- remark
  TA018 VARCHAR(8),               -- warranty end date
  TA019 VARCHAR(4) DEFAULT '0',   -- print count
  TA020 VARCHAR(4),               -- currency
  TA021 NUMERIC,                  -- exchange rate
  TA022 VARCHAR(1),               -- tax kind
  TA023 NUMERIC,                  -- tax rate
  TA024 VARCHAR(10),              -- department
  TA025 VARCHAR(30),              -- telephone
  TA026 NUMERIC,                  -- amount before tax
  TA027 NUMERIC,                  -- tax amount
  TA028 VARCHAR(1),               -- in warranty
  TA029 NUMERIC,                  -- quoted amount
  TA030 VARCHAR(1),               -- approval code (Y, N, V)
  TA031 VARCHAR(1),               -- status (0 to 5)
  TA032 VARCHAR(120),             -- address
  TA033 VARCHAR(20),              -- project
  TA034 VARCHAR(30),              -- fax
  TA035 VARCHAR(8),               -- closing date
  TA036 VARCHAR(10),              -- repair site
  TA037 VARCHAR(1),               -- invoice kind
  TA038 VARCHAR(1),               -- sign-off state
  TA039 VARCHAR(60),              -- second remark
  TA040 INTEGER DEFAULT 0,        -- sent count
  COMPANY VARCHAR(10),
  CREATOR VARCHAR(10),
  USR_GROUP VARCHAR(10),
  CREATE_DATE VARCHAR(8),
  MODIFIER VARCHAR(10),
  MODI_DATE VARCHAR(8),
  FLAG INTEGER DEFAULT 1,
  PRIMARY KEY (TA001, TA002)
);

-- Repair-call lines.
CREATE TABLE RMATB (
  TB001 VARCHAR(4),
  TB002 VARCHAR(11),
  TB003 VARCHAR(4),               -- line number
  TB004 VARCHAR(20),              -- item
  TB005 VARCHAR(60),              -- name
  TB006 VARCHAR(60),              -- model and size
  TB007 NUMERIC,                  -- quantity
  TB008 VARCHAR(6),               -- unit
  TB009 NUMERIC,                  -- unit price
  TB010 NUMERIC,                  -- amount
  TB011 VARCHAR(1),               -- charged (Y) or in warranty (N)
  TB012 VARCHAR(255),             -- remark
  PRIMARY KEY (TB001, TB002, TB003)
);

-- Condition schemes (provider pvdConSave, query GENES 01).
CREATE TABLE GENES (
  NCONDITION VARCHAR(20),
  CREATOR VARCHAR(10),
  PROGRAMME VARCHAR(10),
  SCONDITION TEXT,
  VCONDITION TEXT,
  CREATE_DATE VARCHAR(8),
  PRIMARY KEY (NCONDITION, CREATOR, PROGRAMME)
);

-- Print formats: class key, name, version, form text, size in KB, condition values.
CREATE TABLE WARRANT (
  NT001 VARCHAR(40),
  NT002 VARCHAR(20),
  NT003 VARCHAR(3),
  NT004 TEXT,
  NT005 INTEGER,
  NT006 TEXT DEFAULT '',
  COMPANY VARCHAR(10),
  CREATOR VARCHAR(10),
  USR_GROUP VARCHAR(10),
  CREATE_DATE VARCHAR(8),
  MODIFIER VARCHAR(10),
  MODI_DATE VARCHAR(8),
  PRIMARY KEY (NT001, NT002)
);

-- Send log of e-mail and fax runs.
CREATE TABLE ADMTA (
  COMPANY VARCHAR(10),
  CREATOR VARCHAR(10),
  USR_GROUP VARCHAR(10),
  CREATE_DATE VARCHAR(8),
  FLAG VARCHAR(1),
  TA001 VARCHAR(10),              -- program id
  TA002 VARCHAR(60),              -- receiver key
  TA003 VARCHAR(1),               -- Y sent, N failed
  TA004 VARCHAR(255),             -- message
  TA005 VARCHAR(8),               -- time
  TA006 VARCHAR(8)                -- date
);

-- Document types that run through workflow sign-off: by program (ADMMQ) and on the
-- web-service route (QVSMC).
CREATE TABLE ADMMQ (
  MQ001 VARCHAR(10),
  MQ002 VARCHAR(4),
  MQ003 VARCHAR(20),              -- flow
  PRIMARY KEY (MQ001, MQ002)
);
CREATE TABLE QVSMC (
  MC001 VARCHAR(10),
  MC002 VARCHAR(4),
  MC003 VARCHAR(20),
  PRIMARY KEY (MC001, MC002)
);

-- Workflow sign-off history of documents.
CREATE TABLE QVSLG (
  LG001 VARCHAR(4),               -- form type
  LG002 VARCHAR(11),              -- sheet number
  LG003 INTEGER,                  -- level
  LG004 INTEGER,                  -- branch
  LG005 INTEGER,                  -- serial number
  LG006 VARCHAR(30),              -- flow role
  LG007 VARCHAR(19),              -- received "YYYY/MM/DD hh:nn:ss"
  LG008 VARCHAR(19),              -- signed
  LG009 VARCHAR(10),              -- state
  LG010 VARCHAR(10),              -- receiver id
  LG011 VARCHAR(30),              -- receiver name
  LG012 VARCHAR(10),              -- signer id
  LG013 VARCHAR(30),              -- signer name
  LG014 VARCHAR(10),              -- department position code
  LG015 VARCHAR(30),              -- signer title
  LG016 VARCHAR(255),             -- opinion
  PRIMARY KEY (LG001, LG002, LG003, LG004, LG005)
);

-- The catalogue names a server of another kind would answer (the format-name length).
CREATE VIEW sysobjects AS SELECT rowid AS id, name FROM sqlite_master WHERE type = 'table';
CREATE VIEW syscolumns AS
  SELECT m.rowid AS id, p.name AS name,
         CAST(CASE WHEN instr(p.type, '(') > 0
                   THEN substr(p.type, instr(p.type, '(') + 1, instr(p.type, ')') - instr(p.type, '(') - 1)
                   ELSE 0 END AS INTEGER) AS length
  FROM sqlite_master m, pragma_table_info(m.name) p WHERE m.type = 'table';

CREATE INDEX RMATA_TA003 ON RMATA (TA003);
CREATE INDEX RMATB_TB004 ON RMATB (TB004);

-- ---------------------------------------------------------------- fixed rows

INSERT INTO CMSML VALUES
 ('DEMO', '华信精密机械股份有限公司', '华信精密', '上海市浦东新区张江路 1288 号', '021-58561234', '021-58561235',
  '310115607890123', 'Huaxin Precision Machinery Co., Ltd.');

INSERT INTO ADMMF VALUES
 ('DS', '系统管理员', 'DEMO', 'ADMIN', 'N'),
 ('LI', '李明', 'DEMO', 'SALES', 'Y'),
 ('WANG', '王芳', 'DEMO', 'SERVICE', 'N'),
 ('CHEN', '陈强', 'DEMO', 'MANAGER', 'N'),
 ('ZHAO', '赵丽', 'DEMO', 'SERVICE', 'N');

INSERT INTO ADMRT VALUES
 ('DS', 'QXTR17', 'YYYYYYYY', ''),
 ('LI', 'QXTR17', 'YNNYYYNN', 'RMATA.TA030<>''V'''),
 ('WANG', 'QXTR17', 'YYYYYY', ''),
 ('CHEN', 'QXTR17', 'YYNYYYYY', '');

INSERT INTO ADMRW VALUES
 ('LI', 'RMATA', 'RMATA.TA009 IN (''E001'',''E002'',''E003'')'),
 ('LI', 'COPMA', 'COPMA.MA005 IN (''01'',''02'')');

INSERT INTO ADMMB VALUES
 ('QXTR17', '叫修报价单', 'QXT', 'R', 'N', 'RMATA', '9.0', 'Repair Call Quotation'),
 ('QXTI01', '叫修单建立作业', 'QXT', 'I', 'Y', 'RMATA', '9.0', 'Repair Call Entry'),
 ('QXTR05', '叫修单明细表', 'QXT', 'R', 'N', 'RMATA', '9.0', 'Repair Call List');

INSERT INTO ADMSI VALUES
 ('DEMO', 'Sys001', '1'),
 ('DEMO', 'Sys002', '/'),
 ('DEMO', 'Sys026', '1'),
 ('DEMO', 'Sys042', 'Y'),
 ('DEMO', 'Sys060', 'Y'),
 ('DEMO', 'Sys174', 'N'),
 ('DEMO', 'SYS007', '商品大类'),
 ('DEMO', 'SYS008', ''),
 ('DEMO', 'QWL001', '华信精密'),
 ('DEMO', 'QWL002', '华信精密机械股份有限公司'),
 ('DEMO', 'QWL003', 'RMB');

INSERT INTO ADMMG VALUES
 ('E', '000003', '%s 不可空白，请输入!'),
 ('E', '000005', '日期格式错误，请重新输入!'),
 ('E', '000006', '无法连接应用服务器，程序将关闭!'),
 ('E', '000015', '找不到系统注册信息，请重新安装客户端!'),
 ('E', '000016', '客户端配置文件没有设置应用服务器地址!'),
 ('E', '000025', '从应用服务器 %s:%s 读取资料失败!'),
 ('E', '000030', '选择条件建立失败! %s'),
 ('E', '000036', '程序代号与窗体名称不符，无法运行!'),
 ('E', '000037', '必须输入的栏位不可空白!'),
 ('E', '000038', '主程序传入的参数不完整!'),
 ('E', '100007', '找不到此单别的打印设置!'),
 ('E', '100319', '格式名称不可超过 20 码!'),
 ('I', '000003', '没有任何选择条件! %s'),
 ('I', '000011', '选择条件文字'),
 ('I', '000012', '纸张: %s  宽: %s  高: %s  单位: %s'),
 ('R', '100235', '页脚信息'),
 ('R', '100236', '签核信息'),
 ('R', '200235', '载入条件方案失败!'),
 ('W', '000002', '%s 的大小错误: 应为 %s 个, 实际上界为 %s!'),
 ('W', '000003', '%s (共 %s 个) 的第 %s 个元素没有设置!'),
 ('W', '000004', '%s 不存在, 请重新输入!'),
 ('W', '000006', '没有符合条件的资料! %s'),
 ('W', '000014', '预设条件没有可用的元件!');

INSERT INTO ADMCT VALUES ('DEMO', 'QXT_E101', 0);

INSERT INTO ADMPH VALUES
 ('DS', 1, '客户要求上门维修'),
 ('DS', 2, '请于三个工作日内回复报价'),
 ('DS', 3, '保固期内免收人工费'),
 ('LI', 1, '已电话通知客户');

INSERT INTO ADMFL VALUES ('qxtr17s.dll', '20240301120000', 'QXT\qxtr17s.dll');

INSERT INTO CMSMQ VALUES
 ('E101', '一般叫修单', 'E1', 'F01', 'Y', 'S01', 'Y', 'Y', 'E1', 'N', 'N', '', 'Y', '叫修报价单', 'Y'),
 ('E102', '保内叫修单', 'E1', '', 'N', '', 'N', 'Y', 'E2', 'N', 'N', '', 'Y', '保内叫修报价单', 'N'),
 ('E103', '电子签核叫修单', 'E1', 'F02', 'Y', 'QUORVN', 'Y', 'Y', 'E3', 'Y', 'Y', '', 'N', '叫修报价单', 'Y'),
 ('E104', '返厂叫修单', 'E1', 'F01', '', 'S02', 'Y', 'N', 'E4', 'N', 'Y', '', 'Y', '返厂维修报价单', ''),
 ('E201', '维修工单', 'E2', '', 'N', '', 'N', 'Y', 'W1', 'N', 'N', '', 'Y', '维修工单', 'Y');

INSERT INTO CMSMS VALUES
 ('1', 'F01', '标准页脚', '本报价单有效期为三十天。', '如有疑问请致电客服中心 400-820-1234。', '谢谢惠顾！'),
 ('1', 'F02', '电子签核页脚', '本报价单经电子签核后生效。', '报价含税，不含运费。', ''),
 ('2', 'S01', '标准签核', '核准：', '审核：', '制单：'),
 ('2', 'S02', '返厂签核', '厂长：', '品保：', '经办：'),
 ('2', 'QUORVN', 'Quorvane 电子签核', '', '', '');

INSERT INTO CMSMT (MT001, MT002, MT003, MT004, MT008, MT009, MT014) VALUES
 ('QXTR17', 'F01', 'Y', 'N', 'S01', 'Y', ''),
 ('QXTR05', '', 'N', 'N', '', 'N', '');

INSERT INTO COPMA VALUES
 ('C001', '东方电子', '上海东方电子有限公司', '张伟', '01', '021-62581001', '021-62581002', '上海市徐汇区漕溪北路 88 号', 'service@dongfang.example.cn'),
 ('C002', '长江机电', '武汉长江机电设备有限公司', '刘洋', '02', '027-85761234', '027-85761235', '武汉市江汉区建设大道 566 号', 'liuyang@changjiang.example.cn'),
 ('C003', '华南五金', '广州华南五金制品厂', '陈静', '03', '020-87654321', '020-87654322', '广州市天河区天河路 385 号', ''),
 ('C004', '北方重工', '沈阳北方重工集团', '王磊', '04', '024-23456789', '024-23456780', '沈阳市铁西区北二路 12 号', 'wanglei@beifang.example.cn'),
 ('C005', '西部数控', '成都西部数控技术有限公司', '杨帆', '05', '028-85123456', '', '成都市高新区天府大道 1700 号', 'yangfan@xibu.example.cn'),
 ('C006', '金桥塑胶', '苏州金桥塑胶有限公司', '赵敏', '01', '0512-65231234', '0512-65231235', '苏州工业园区星湖街 328 号', 'zhaomin@jinqiao.example.cn'),
 ('C007', '海天包装', '宁波海天包装材料有限公司', '孙浩', '01', '0574-87351234', '0574-87351235', '宁波市鄞州区天童南路 588 号', ''),
 ('C008', '恒达纺织', '杭州恒达纺织有限公司', '周婷', '01', '0571-86781234', '0571-86781235', '杭州市萧山区金城路 1038 号', 'zhouting@hengda.example.cn'),
 ('C009', '天成电器', '天津天成电器有限公司', '吴刚', '04', '022-23451234', '022-23451235', '天津市南开区红旗路 278 号', 'wugang@tiancheng.example.cn'),
 ('C010', '明珠光电', '深圳明珠光电科技有限公司', '郑爽', '03', '0755-26781234', '0755-26781235', '深圳市南山区科技园南区 6 栋', 'zhengshuang@mingzhu.example.cn'),
 ('C011', '泰山建材', '济南泰山建材有限公司', '冯军', '02', '0531-88901234', '', '济南市历下区经十路 9777 号', ''),
 ('C012', '黄河化工', '郑州黄河化工有限公司', '何琳', '02', '0371-67891234', '0371-67891235', '郑州市金水区花园路 39 号', 'helin@huanghe.example.cn'),
 ('C013', '同心医疗', '南京同心医疗器械有限公司', '许诺', '01', '025-84561234', '025-84561235', '南京市鼓楼区中山北路 200 号', 'xunuo@tongxin.example.cn'),
 ('C014', '星辰物流', '厦门星辰物流有限公司', '邓超', '03', '0592-5671234', '0592-5671235', '厦门市思明区湖滨南路 90 号', ''),
 ('C015', '远航船舶', '大连远航船舶配件有限公司', '曹阳', '04', '0411-84561234', '0411-84561235', '大连市中山区人民路 15 号', 'caoyang@yuanhang.example.cn'),
 ('C016', '丰收农机', '长沙丰收农机有限公司', '彭丽', '02', '0731-84451234', '', '长沙市岳麓区麓山南路 932 号', 'pengli@fengshou.example.cn'),
 ('C017', '宏图印刷', '合肥宏图印刷有限公司', '蒋涛', '02', '0551-62891234', '0551-62891235', '合肥市蜀山区长江西路 100 号', ''),
 ('C018', '雪山饮品', '昆明雪山饮品有限公司', '沈月', '05', '0871-63121234', '0871-63121235', '昆明市五华区东风西路 11 号', 'shenyue@xueshan.example.cn'),
 ('C019', '绿源环保', '青岛绿源环保设备有限公司', '韩冰', '04', '0532-85901234', '0532-85901235', '青岛市市南区香港中路 61 号', 'hanbing@lvyuan.example.cn'),
 ('C020', '启明教育', '西安启明教育科技有限公司', '唐宁', '05', '029-88301234', '', '西安市雁塔区小寨东路 126 号', 'tangning@qiming.example.cn');

INSERT INTO CMSMV VALUES
 ('E001', '林志强', 'SVC', '客服工程师'),
 ('E002', '黄小燕', 'SVC', '客服专员'),
 ('E003', '马建国', 'SVC', '资深工程师'),
 ('E004', '高秀英', 'SVC', '客服专员'),
 ('E005', '罗文', 'SVC', '维修工程师'),
 ('E006', '谢婉', 'SVC', '客服组长'),
 ('E007', '宋海', 'SAL', '业务代表'),
 ('E008', '梁红', 'ACC', '会计'),
 ('E009', '董平', 'MFG', '厂长'),
 ('E010', '袁华', 'QA', '品保主管');

INSERT INTO CMSMK VALUES
 ('C', 'C', 'E001'), ('C', 'C', 'E002'), ('C', 'C', 'E003'),
 ('C', 'C', 'E004'), ('C', 'C', 'E005'), ('C', 'C', 'E006'),
 ('S', 'S', 'E007');

INSERT INTO RMAMH VALUES
 ('MB-100', '01', '主板类', '主控与接口板', '主控板', 'MB-100 V2.1', '片', 1280),
 ('MB-200', '01', '主板类', '主控与接口板', '接口板', 'IO-200 8路', '片', 560),
 ('MB-310', '01', '主板类', '主控与接口板', '伺服驱动板', 'SV-310 3kW', '片', 2350),
 ('MB-420', '01', '主板类', '主控与接口板', '通讯模块', 'RS485/CAN', '个', 420),
 ('PW-050', '02', '电源类', '电源与配电', '开关电源', '24V 5A', '个', 180),
 ('PW-100', '02', '电源类', '电源与配电', '开关电源', '24V 10A', '个', 260),
 ('PW-220', '02', '电源类', '电源与配电', '不断电电源', 'UPS 2kVA', '台', 3200),
 ('PW-300', '02', '电源类', '电源与配电', '变压器', '380V/220V 3kVA', '台', 1450),
 ('DP-070', '03', '显示类', '人机界面', '触摸屏', '7寸 800x480', '台', 1650),
 ('DP-100', '03', '显示类', '人机界面', '触摸屏', '10.1寸 1024x600', '台', 2480),
 ('DP-150', '03', '显示类', '人机界面', '液晶显示器', '15寸工业级', '台', 3150),
 ('DP-KB1', '03', '显示类', '人机界面', '薄膜按键面板', '24键', '片', 320),
 ('MC-B01', '04', '机构件', '传动与结构', '滚珠丝杆', 'Φ20 L=600', '支', 890),
 ('MC-B02', '04', '机构件', '传动与结构', '直线导轨', 'HGR20 L=800', '支', 760),
 ('MC-G01', '04', '机构件', '传动与结构', '减速机', '1:10 行星式', '台', 1980),
 ('MC-S01', '04', '机构件', '传动与结构', '轴承', '6204ZZ', '个', 35),
 ('MC-S02', '04', '机构件', '传动与结构', '联轴器', '梅花型 D30', '个', 85),
 ('MC-C01', '04', '机构件', '传动与结构', '外壳', '钣金喷涂 600x400', '件', 680),
 ('CS-F01', '05', '耗材', '易损耗材', '滤网', '初效 500x500', '片', 45),
 ('CS-O01', '05', '耗材', '易损耗材', '润滑油', '46号 4L', '桶', 120),
 ('CS-B01', '05', '耗材', '易损耗材', '皮带', 'A型 1200', '条', 60),
 ('CS-R01', '05', '耗材', '易损耗材', '密封圈', 'O型 Φ50', '个', 8),
 ('CS-C01', '05', '耗材', '易损耗材', '清洁剂', '电子专用 500ml', '瓶', 38),
 ('SV-001', '06', '人工服务', '人工与差旅', '检测费', '每次', '次', 300),
 ('SV-002', '06', '人工服务', '人工与差旅', '维修工时', '每小时', '时', 150),
 ('SV-003', '06', '人工服务', '人工与差旅', '上门服务费', '市区', '次', 200),
 ('SV-004', '06', '人工服务', '人工与差旅', '差旅费', '外埠', '次', 800),
 ('SV-005', '06', '人工服务', '人工与差旅', '校正费', '精度校正', '次', 450);

INSERT INTO ADMMQ VALUES ('QXTR17', 'E103', 'QV-RMA-01');
INSERT INTO QVSMC VALUES ('QXTR17', 'E103', 'QV-RMA-01');

INSERT INTO GENES VALUES
 ('本月未打印', 'DS', 'QXTR17', 'edtTA001.text;cboTA019.itemindex;',
  'E101' || char(13, 10) || '1' || char(13, 10), '20240301');
