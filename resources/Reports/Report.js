// The discharge report: lays out the report tree the program publishes as "Collection" (a
// list of {name, value} and {name, items} entries in the tree's order) with the labels of the
// report language, then tells the program that the page is ready to print.
(function () {
  'use strict';

  // The English labels, used for any the language file does not give.
  var defaults = {
    Title: 'Discharge Measurement Report', Site: 'Site', SiteName: 'Site name',
    SiteNumber: 'Site number', SiteLocation: 'Location', MeasurementNumber: 'Measurement number',
    StartDate: 'Date', StartTime: 'Start time', EndTime: 'End time', FileName: 'File',
    PartyAndConditions: 'Party and conditions', Party: 'Party', BoatUsed: 'Boat/motor/platform',
    Weather: 'Weather', Instrument: 'Instrument', SerialNumber: 'Serial number',
    SystemFrequency: 'Frequency', FirmwareVersion: 'Firmware version',
    ProgramVersion: 'Program version', Setup: 'Setup', NumberOfCells: 'Number of cells',
    CellSize: 'Cell size', BlankingDistance: 'Blanking distance',
    AveragingInterval: 'Averaging interval', ProfilesPerBurst: 'Profiles per burst',
    MeasurementMode: 'Mode', Azimuth: 'Azimuth', MagneticDeclination: 'Magnetic declination',
    Salinity: 'Salinity', WaterTemperature: 'Water temperature', Entered: 'entered',
    Measured: 'measured', GaugeHeights: 'Gauge heights', GageHeightStart: 'Start',
    GageHeightEnd: 'End', GageHeightMean: 'Mean', Stations: 'Stations', ColStation: 'Station',
    ColLocation: 'Location', ColTime: 'Time', ColDuration: 'Duration (s)', ColWidth: 'Width',
    ColDepth: 'Depth', ColTransducer: 'Transducer depth', ColIceThickness: 'Ice thickness',
    ColIceDepth: 'Ice depth', ColSlushDepth: 'Slush depth', ColEffectiveDepth: 'Effective depth',
    ColFactor: 'Velocity factor', ColSpeed: 'Mean velocity', ColArea: 'Area',
    ColDischarge: 'Discharge', ColPercent: '% of rated Q', NoStations: 'No stations were measured.',
    Totals: 'Totals', TotalWidth: 'Width', TotalArea: 'Area', TotalDepth: 'Mean depth',
    TotalSpeed: 'Mean velocity', TotalDischarge: 'Discharge', RatedDischarge: 'Rated discharge',
    PercentDifference: 'Difference from rated', NoRating: 'no rating entered',
    Uncertainty: 'Uncertainty', UncertaintyISO: 'ISO 748',
    UncertaintyNN: 'Interpolated variance estimator', 'Uncert-Total': 'Total',
    'Uncert-VelAcc': 'Velocity accuracy', 'Uncert-Depth': 'Depth', 'Uncert-Vel': 'Velocity',
    'Uncert-Method': 'Method', 'Uncert-Stations': 'Number of stations', 'Uncert-Width': 'Width',
    Rating: 'Measurement rating', Excellent: 'Excellent', Good: 'Good', Fair: 'Fair',
    Poor: 'Poor', NotRated: 'Not rated', Quality: 'Quality findings', Level: 'Level',
    Finding: 'Finding', Alert: 'Alert', Warning: 'Warning', Section: 'Section',
    NoFindings: 'No findings.', Processing: 'Processing settings', SnrThreshold: 'SNR threshold',
    VelocityReference: 'Velocity reference', System: 'System', 'Bottom-Track': 'Bottom track',
    GPS: 'GPS', TopMethod: 'Top extrapolation', BottomMethod: 'Bottom extrapolation',
    Constant: 'Constant', Power: 'Power law, exponent', DiscardRule: 'Discarded near the bed',
    Cells: 'cells', Percent: '% of the depth', None: 'none',
    SalinityCorrection: 'Salinity correction', TemperatureCorrection: 'Temperature correction',
    CorrectedTo: 'corrected to', AsRecorded: 'as recorded', Layers: 'Discharge by layer',
    DischargeTop: 'Top (extrapolated)', DischargeMiddle: 'Measured',
    DischargeBottom: 'Bottom (extrapolated)', Share: 'Share', Notes: 'Notes',
    Comments: 'Comments', ComputedBy: 'Computed by', CheckedBy: 'Checked by', Date: 'Date',
    Printed: 'Printed', IcePresent: 'Ice cover at one or more stations.'
  };
  var labels = {};

  function label(id) {
    var text = labels[id];
    return (typeof text === 'string' && text !== '') ? text : (defaults[id] || id);
  }

  // --- the tree ---
  function find(entries, name) {
    if (!entries) return null;
    for (var i = 0; i < entries.length; ++i) {
      if (entries[i].name === name) return entries[i];
    }
    return null;
  }
  function nodeOf(entries, path) {
    var here = entries;
    var parts = path.split('/');
    for (var i = 0; i < parts.length; ++i) {
      var e = find(here, parts[i]);
      if (!e || !e.items) return null;
      here = e.items;
    }
    return here;
  }
  function valueOf(entries, name) {
    var e = find(entries, name);
    return (e && e.items === undefined) ? e.value : undefined;
  }
  function text(v) {
    return (v === undefined || v === null) ? '' : String(v);
  }
  function fixed(v, decimals) {
    return (typeof v === 'number' && isFinite(v)) ? v.toFixed(decimals) : text(v);
  }
  // Three significant figures, as a discharge is given.
  function significant3(v) {
    if (typeof v !== 'number' || !isFinite(v)) return text(v);
    if (v === 0) return '0.00';
    var digits = 2 - Math.floor(Math.log10(Math.abs(v)));
    if (digits >= 0) return v.toFixed(digits);
    var step = Math.pow(10, -digits);
    return (Math.round(v / step) * step).toFixed(0);
  }
  function percentOf(fraction) {
    return (typeof fraction === 'number' && isFinite(fraction)) ? (fraction * 100).toFixed(1) + ' %' : '';
  }

  // --- building ---
  function el(tag, cls, content) {
    var e = document.createElement(tag);
    if (cls) e.className = cls;
    if (content !== undefined) e.textContent = content;
    return e;
  }
  function section(title, long) {
    var s = el('section', long ? 'long' : '');
    s.appendChild(el('h2', '', title));
    return s;
  }
  // A table of label and value pairs, two pairs a row; each value carries its tree key.
  function fields(pairs) {
    var t = el('table', 'fields');
    for (var i = 0; i < pairs.length; i += 2) {
      var tr = el('tr');
      for (var j = i; j < i + 2; ++j) {
        var p = pairs[j];
        tr.appendChild(el('td', 'label', p ? p[0] : ''));
        var td = el('td', 'value', p ? p[1] : '');
        if (p && p[2]) td.setAttribute('data-key', p[2]);
        tr.appendChild(td);
      }
      t.appendChild(tr);
    }
    return t;
  }
  function withUnit(value, unit) {
    var v = text(value);
    return (v !== '' && unit) ? v + ' ' + unit : v;
  }

  var columns = [
    ['ColStation', null], ['ColLocation', 'ProfileLocation'], ['ColTime', 'ProfileTime'],
    ['ColDuration', 'Duration'], ['ColWidth', 'Width'], ['ColDepth', 'WaterDepth'],
    ['ColTransducer', 'TransducerDepth'], ['ColIceThickness', 'IceThickness'],
    ['ColIceDepth', 'IceDepth'], ['ColSlushDepth', 'SlushDepth'],
    ['ColEffectiveDepth', 'EffectiveDepth'], ['ColFactor', 'VelCorrFactor'],
    ['ColSpeed', 'CorrMeanSpeed'], ['ColArea', 'Area'], ['ColDischarge', 'DischargeTotal'],
    ['ColPercent', 'PercentDischarge']
  ];
  var columnUnits = {
    ProfileLocation: 'UnitDistance', Width: 'UnitDistance', WaterDepth: 'UnitDistance',
    TransducerDepth: 'UnitDistance', IceThickness: 'UnitDistance', IceDepth: 'UnitDistance',
    SlushDepth: 'UnitDistance', EffectiveDepth: 'UnitDistance', CorrMeanSpeed: 'UnitVelocity',
    Area: 'UnitArea', DischargeTotal: 'UnitDischarge'
  };

  function stationTable(records, data) {
    var t = el('table', 'stations');
    var head = el('thead');
    var hr = el('tr');
    columns.forEach(function (c) {
      var th = el('th', '', label(c[0]));
      var unit = c[1] && columnUnits[c[1]] ? text(valueOf(data, columnUnits[c[1]])) : '';
      if (unit) {
        th.appendChild(document.createElement('br'));
        th.appendChild(document.createTextNode('(' + unit + ')'));
      }
      hr.appendChild(th);
    });
    head.appendChild(hr);
    t.appendChild(head);
    var body = el('tbody');
    records.forEach(function (r, i) {
      var tr = el('tr');
      tr.setAttribute('data-record', String(i));
      var items = r.items || [];
      var edge = text(valueOf(items, 'EdgeInfo'));
      var first = el('td', edge ? 'edge' : '', edge || String(i + 1));
      first.setAttribute('data-item', 'Station');
      tr.appendChild(first);
      columns.slice(1).forEach(function (c) {
        var td = el('td', '', text(valueOf(items, c[1])));
        td.setAttribute('data-item', c[1]);
        tr.appendChild(td);
      });
      body.appendChild(tr);
    });
    t.appendChild(body);
    return t;
  }

  // The engine would leave a section's banner alone at the foot of a sheet and start the table
  // on the next one. The banner stands in an unbreakable block with room for the column heads
  // and the first rows, and the table is drawn up over that room: where the block does not fit,
  // banner and table go on to the next sheet together. One table, so its heads still repeat on
  // every sheet it runs on.
  function keepBannerWithFirstRows(section, table, rows) {
    var banner = section.firstChild;
    var body = table.tBodies[0];
    var room = table.tHead ? table.tHead.getBoundingClientRect().height : 0;
    for (var i = 0; body && i < Math.min(rows, body.rows.length); ++i)
      room += body.rows[i].getBoundingClientRect().height;
    var opening = el('div', 'keep');
    section.insertBefore(opening, banner);
    opening.appendChild(banner);
    var spacer = el('div', 'room');
    spacer.style.height = room + 'px';
    opening.appendChild(spacer);
    table.style.marginTop = (-room) + 'px';
  }

  function uncertaintyBlock(entries, name) {
    var node = nodeOf(entries, 'Uncertainty/' + name);
    var block = el('div');
    block.appendChild(el('p', 'headline', label(name) + ': ' +
                         percentOf(valueOf(node, 'Uncert-Total'))));
    block.lastChild.setAttribute('data-key', 'Uncertainty/' + name + '/Uncert-Total');
    var pairs = [];
    (node || []).forEach(function (e) {
      if (e.items === undefined && e.name !== 'Uncert-Total')
        pairs.push([label(e.name), percentOf(e.value), 'Uncertainty/' + name + '/' + e.name]);
    });
    block.appendChild(fields(pairs));
    return block;
  }

  function render(tree, root) {
    var user = nodeOf(tree, 'User') || [];
    var data = nodeOf(tree, 'Data') || [];
    var totals = nodeOf(tree, 'Statistics/Totals') || [];
    var precise = nodeOf(tree, 'Statistics/Precise') || [];
    var processing = nodeOf(tree, 'Processing') || [];
    var records = nodeOf(tree, 'Records') || [];
    var U = {
      d: text(valueOf(data, 'UnitDistance')), v: text(valueOf(data, 'UnitVelocity')),
      a: text(valueOf(data, 'UnitArea')), q: text(valueOf(data, 'UnitDischarge'))
    };
    root.textContent = '';

    var title = el('h1', '', label('Title'));
    root.appendChild(title);

    var s = section(label('Site'));
    s.appendChild(fields([
      [label('SiteName'), text(valueOf(user, 'SiteName')), 'User/SiteName'],
      [label('SiteNumber'), text(valueOf(user, 'SiteNumber')), 'User/SiteNumber'],
      [label('SiteLocation'), text(valueOf(user, 'SiteLocation')), 'User/SiteLocation'],
      [label('MeasurementNumber'), text(valueOf(user, 'MeasurementNumber')), 'User/MeasurementNumber'],
      [label('StartDate'), text(valueOf(data, 'StartDate')), 'Data/StartDate'],
      [label('FileName'), text(valueOf(data, 'FileName')), 'Data/FileName'],
      [label('StartTime'), text(valueOf(data, 'StartTime')), 'Data/StartTime'],
      [label('EndTime'), text(valueOf(data, 'EndTime')), 'Data/EndTime']
    ]));
    root.appendChild(s);

    s = section(label('PartyAndConditions'));
    s.appendChild(fields([
      [label('Party'), text(valueOf(user, 'Party')), 'User/Party'],
      [label('BoatUsed'), text(valueOf(user, 'BoatUsed')), 'User/BoatUsed'],
      [label('Weather'), text(valueOf(user, 'Weather')), 'User/Weather']
    ]));
    root.appendChild(s);

    s = section(label('Instrument'));
    s.appendChild(fields([
      [label('SerialNumber'), text(valueOf(data, 'SerialNumber')), 'Data/SerialNumber'],
      [label('SystemFrequency'), text(valueOf(data, 'SystemFrequency')), 'Data/SystemFrequency'],
      [label('FirmwareVersion'), fixed(valueOf(data, 'FirmwareVersion'), 1), 'Data/FirmwareVersion'],
      [label('ProgramVersion'), text(valueOf(data, 'CorrantisVersion')), 'Data/CorrantisVersion']
    ]));
    root.appendChild(s);

    var mode = text(valueOf(data, 'TemperatureMode'));
    s = section(label('Setup'));
    s.appendChild(fields([
      [label('NumberOfCells'), text(valueOf(data, 'NumberOfCells')), 'Data/NumberOfCells'],
      [label('CellSize'), withUnit(valueOf(data, 'CellSize'), U.d), 'Data/CellSize'],
      [label('BlankingDistance'), withUnit(valueOf(data, 'BlankingDistance'), U.d), 'Data/BlankingDistance'],
      [label('AveragingInterval'), withUnit(fixed(valueOf(data, 'AveragingInterval'), 0), 's'), 'Data/AveragingInterval'],
      [label('ProfilesPerBurst'), fixed(valueOf(data, 'ProfilesPerBurst'), 0), 'Data/ProfilesPerBurst'],
      [label('MeasurementMode'), text(valueOf(data, 'MeasurementMode')), 'Data/MeasurementMode'],
      [label('Azimuth'), withUnit(fixed(valueOf(data, 'Azimuth'), 1), '\u00b0'), 'Data/Azimuth'],
      [label('MagneticDeclination'), withUnit(fixed(valueOf(data, 'MagneticDeclination'), 1), '\u00b0'), 'Data/MagneticDeclination'],
      [label('Salinity'), withUnit(fixed(valueOf(data, 'Salinity'), 1), 'ppt'), 'Data/Salinity'],
      [label('WaterTemperature'), withUnit(valueOf(data, 'WaterTemperature'), '\u00b0C') +
         (mode ? ' (' + label(mode) + ')' : ''), 'Data/WaterTemperature']
    ]));
    root.appendChild(s);

    s = section(label('GaugeHeights'));
    var hasGauge = valueOf(data, 'GageHeightStart') !== undefined;
    s.appendChild(fields([
      [label('GageHeightStart'), hasGauge ? withUnit(fixed(valueOf(data, 'GageHeightStart'), 3), U.d) : '', 'Data/GageHeightStart'],
      [label('GageHeightEnd'), hasGauge ? withUnit(fixed(valueOf(data, 'GageHeightEnd'), 3), U.d) : '', 'Data/GageHeightEnd'],
      [label('GageHeightMean'), hasGauge ? withUnit(valueOf(data, 'GageHeightMean'), U.d) : '', 'Data/GageHeightMean']
    ]));
    root.appendChild(s);

    s = section(label('Stations'), true);
    if (records.length === 0) {
      s.appendChild(el('p', '', label('NoStations')));
    } else {
      s.appendChild(stationTable(records, data));
    }
    if (Number(valueOf(data, 'IcePresent')) === 1) s.appendChild(el('p', 'small', label('IcePresent')));
    root.appendChild(s);
    if (records.length > 0) keepBannerWithFirstRows(s, s.querySelector('table.stations'), 3);

    s = section(label('Totals'));
    var q = valueOf(precise, 'DischargeTotal');
    var headline = el('p', 'headline', label('TotalDischarge') + ': ' + withUnit(significant3(q), U.q));
    headline.setAttribute('data-key', 'Statistics/Precise/DischargeTotal');
    s.appendChild(headline);
    var rated = valueOf(data, 'RatingDischarge');
    var difference = text(valueOf(totals, 'PercentDifference'));
    s.appendChild(fields([
      [label('TotalWidth'), withUnit(valueOf(totals, 'Width'), U.d), 'Statistics/Totals/Width'],
      [label('TotalArea'), withUnit(valueOf(totals, 'Area'), U.a), 'Statistics/Totals/Area'],
      [label('TotalDepth'), withUnit(valueOf(totals, 'WaterDepth'), U.d), 'Statistics/Totals/WaterDepth'],
      [label('TotalSpeed'), withUnit(valueOf(totals, 'CorrMeanSpeed'), U.v), 'Statistics/Totals/CorrMeanSpeed'],
      [label('TotalDischarge'), withUnit(valueOf(totals, 'DischargeTotal'), U.q), 'Statistics/Totals/DischargeTotal'],
      [label('RatedDischarge'), (typeof rated === 'number' && rated > 0) ? withUnit(significant3(rated), U.q) : label('NoRating'), 'Data/RatingDischarge'],
      [label('PercentDifference'), difference !== '' ? difference + ' %' : '', 'Statistics/Totals/PercentDifference']
    ]));
    root.appendChild(s);

    s = section(label('Layers'));
    var layerPairs = [];
    ['DischargeTop', 'DischargeMiddle', 'DischargeBottom'].forEach(function (name) {
      var part = valueOf(precise, name);
      var share = (typeof part === 'number' && typeof q === 'number' && q !== 0)
        ? ' (' + (part / q * 100).toFixed(1) + ' %)' : '';
      layerPairs.push([label(name), withUnit(significant3(part), U.q) + share, 'Statistics/Precise/' + name]);
    });
    s.appendChild(fields(layerPairs));
    root.appendChild(s);

    s = section(label('Uncertainty'));
    var cols = el('div', 'columns');
    cols.appendChild(uncertaintyBlock(tree, 'UncertaintyISO'));
    cols.appendChild(uncertaintyBlock(tree, 'UncertaintyNN'));
    s.appendChild(cols);
    root.appendChild(s);

    s = section(label('Rating'));
    var rating = text(valueOf(data, 'MeasurementRating'));
    var ratingText = el('p', 'headline', rating ? label(rating) : label('NotRated'));
    ratingText.setAttribute('data-key', 'Data/MeasurementRating');
    s.appendChild(ratingText);
    root.appendChild(s);

    s = section(label('Quality'), true);
    var checks = nodeOf(tree, 'Data/Quality/Checks') || [];
    if (checks.length === 0) {
      s.appendChild(el('p', '', label('NoFindings')));
    } else {
      // The banner, the column heads and the first findings stay on one sheet (the engine
      // would leave a banner alone at the foot of one); the rest follow in a table of the
      // same columns.
      var findingsTable = function () {
        var t = el('table', 'findings');
        [12, 12, 76].forEach(function (w) {
          var col = el('col');
          col.style.width = w + '%';
          t.appendChild(col);
        });
        return t;
      };
      var opening = el('div', 'keep');
      opening.appendChild(s.firstChild);
      s.appendChild(opening);
      var ft = findingsTable();
      var fh = el('tr');
      [label('Level'), label('ColLocation'), label('Finding')].forEach(function (h) { fh.appendChild(el('th', '', h)); });
      ft.appendChild(fh);
      opening.appendChild(ft);
      checks.forEach(function (c, i) {
        if (i === 3) {
          ft = findingsTable();
          s.appendChild(ft);
        }
        var items = c.items || [];
        var level = text(valueOf(items, 'Level'));
        var name = level === 'alert' ? 'Alert' : 'Warning';
        var tr = el('tr');
        tr.setAttribute('data-finding', String(i));
        tr.appendChild(el('td', level === 'alert' ? 'alert' : 'warning', label(name)));
        var where = text(valueOf(items, 'Location'));
        tr.appendChild(el('td', '', where !== '' ? withUnit(where, U.d) : label('Section')));
        var message = el('td', '', text(valueOf(items, 'Message')));
        message.setAttribute('data-item', 'Message');
        tr.appendChild(message);
        ft.appendChild(tr);
      });
    }
    root.appendChild(s);

    s = section(label('Processing'));
    var discard = text(valueOf(processing, 'DiscardRule'));
    var discardText = discard === 'Cells' ? text(valueOf(processing, 'DiscardCells')) + ' ' + label('Cells')
      : discard === 'Percent' ? text(valueOf(processing, 'DiscardPercent')) + ' ' + label('Percent')
      : label('None');
    function method(which) {
      var m = text(valueOf(processing, which + 'Method'));
      return m === 'Power' ? label('Power') + ' ' + text(valueOf(processing, which + 'Exponent')) : label(m || 'Constant');
    }
    function correction(name, unit) {
      var v = text(valueOf(processing, name));
      return v !== '' ? label('CorrectedTo') + ' ' + v + ' ' + unit : label('AsRecorded');
    }
    s.appendChild(fields([
      [label('SnrThreshold'), withUnit(valueOf(processing, 'SnrThreshold'), 'dB'), 'Processing/SnrThreshold'],
      [label('VelocityReference'), label(text(valueOf(processing, 'VelocityReference'))), 'Processing/VelocityReference'],
      [label('TopMethod'), method('Top'), 'Processing/TopMethod'],
      [label('BottomMethod'), method('Bottom'), 'Processing/BottomMethod'],
      [label('DiscardRule'), discardText, 'Processing/DiscardRule'],
      [label('SalinityCorrection'), correction('SalinityCorrection', 'ppt'), 'Processing/SalinityCorrection'],
      [label('TemperatureCorrection'), correction('TemperatureCorrection', '\u00b0C'), 'Processing/TemperatureCorrection']
    ]));
    root.appendChild(s);

    s = section(label('Notes'));
    var comments = el('p', '', text(valueOf(user, 'Comments')));
    comments.setAttribute('data-key', 'User/Comments');
    s.appendChild(comments);
    var foot = el('p', 'note', text(valueOf(data, 'FootNote')));
    foot.setAttribute('data-key', 'Data/FootNote');
    s.appendChild(foot);
    root.appendChild(s);

    var signatures = el('div', 'signatures');
    ['ComputedBy', 'CheckedBy'].forEach(function (who) {
      var box = el('div');
      box.appendChild(el('div', 'line'));
      box.appendChild(el('div', 'small', label(who)));
      box.appendChild(el('div', 'line'));
      box.appendChild(el('div', 'small', label('Date')));
      signatures.appendChild(box);
    });
    root.appendChild(signatures);

    var footer = document.getElementById('footer');
    footer.textContent = '';
    var now = new Date();
    function two(n) { return (n < 10 ? '0' : '') + n; }
    var printed = now.getFullYear() + '-' + two(now.getMonth() + 1) + '-' + two(now.getDate()) +
      ' ' + two(now.getHours()) + ':' + two(now.getMinutes());
    [text(valueOf(user, 'SiteName')) + ' ' + text(valueOf(user, 'SiteNumber')),
     label('MeasurementNumber') + ' ' + text(valueOf(user, 'MeasurementNumber')),
     label('FileName') + ' ' + text(valueOf(data, 'FileName')),
     label('Printed') + ' ' + printed].forEach(function (part) {
      footer.appendChild(el('span', '', part));
    });
    document.title = label('Title') + ' - ' + text(valueOf(user, 'SiteName'));
  }

  window.tarvikReport = { significant3: significant3 };

  function start() {
    new QWebChannel(qt.webChannelTransport, function (channel) {
      var report = channel.objects.Collection;
      labels = report.labels || {};
      render(report.tree || [], document.getElementById('report'));
      // Reading a height lays the page out now; a hidden page (the headless renderer's) draws
      // no frames, so waiting for one would never end.
      void document.body.offsetHeight;
      document.documentElement.dataset.ready = '1';
      report.Ready();
    });
  }

  if (typeof QWebChannel === 'undefined' || typeof qt === 'undefined') {
    document.addEventListener('DOMContentLoaded', function () {
      document.documentElement.dataset.ready = 'no-host';
    });
  } else if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', start);
  } else {
    start();
  }
})();
