#!/usr/bin/env python3
"""Writes the expected export files of the export tests from the numbers of
tests/support/export_measurement.h, laid out here independently of the exporter.

Run from this folder:  python3 make_golden.py
"""
import xml.dom.minidom

FT = 3.28084
CFS = 35.31467011169671

# location, start, end, isEdge, depth, iceThickness, iceDepth, slush, surface, speed, factor,
# area, discharge, validCells, first, last
STATIONS = [
    (0.0, 0.0, 0.5, 1, 0.40, 0.00, 0.00, 0.00, 0, 0.30, 1.00, 0.20, 0.06, 0.0, 0, 0),
    (1.0, 0.5, 1.5, 0, 1.20, 0.10, 0.15, 0.00, 1, 0.30, 1.00, 1.20, 0.36, 3.0, 1, 3),
    (2.0, 1.5, 2.5, 0, 1.00, 0.00, 0.00, 0.00, 0, 0.50, 0.95, 1.00, 0.50, 2.5, 4, 5),
    (3.0, 2.5, 3.0, 1, 0.20, 0.00, 0.00, 0.00, 0, 0.50, 1.00, 0.10, 0.05, 0.0, 6, 6),
]
TIMES = [None, (10, 15, 0), (10, 15, 10), (10, 15, 20), (10, 20, 0), (10, 20, 10), None]
CELLS = 4
AVERAGING = 10
SITE = "Mill & Creek <North>"


def cell_depth(r):
    return 0.35 + 0.25 * r


def station_speed(s, r):
    return 0.10 * (s + 1) + 0.01 * r


def station_direction(s, r):
    return 100.0 + 10.0 * s + r


def corrected_speed(s, r):
    return 0.05 * (s + 1) + 0.02 * r


def sample_velocity(p, b, r):
    return 0.01 * (p + 1) + 0.1 * b + 0.001 * r


def heading(p):
    return 45.0 + 1.5 * p


def f12(v):
    return "%12.2f" % v


def units(english):
    if english:
        return dict(L=FT, V=FT, Q=CFS, A=FT * FT, QF=FT * FT * FT, lu="ft", vu="ft/s",
                    qu="cfs", au="ft2", fq="cfs")
    return dict(L=1.0, V=1.0, Q=1.0, A=1.0, QF=1.0, lu="m", vu="m/s", qu="m^3/s", au="m2",
                fq="cms")


def edge_label(i, n, edge, start_edge):
    if not edge:
        return ""
    if start_edge == 0:
        return "LEW" if i == 0 else "REW"
    if start_edge == 1:
        return "LEW" if i == n - 1 else "REW"
    return "REW"


def lines_to_file(lines):
    return "".join("\r\n" + l for l in lines)


def summary(english, start_edge=0):
    u = units(english)
    L, QF, A = u["L"], u["QF"], u["A"]
    out = [
        "DISCHARGE MEASUREMENT SUMMARY",
        "Start Date: 13/06/2024",
        "Start Time: 10:15:00",
        "End Time: 10:20:10",
        "",
        "SITE INFORMATION",
        "Site Name: " + SITE,
        "Site Number: 08-123",
        "Site Location: Old bridge",
        "",
        "MEASUREMENT INFORMATION",
        "Measurement #: 7",
        "",
        "PERSONNEL AND EQUIPMENT",
        "Party: A. Berg",
        "Boat/Motor/Platform: Wading rod",
        "",
        "RATING INFORMATION",
        "Rating Discharge: %.2f %s" % (2.0 * u["Q"], u["qu"]),
        "",
        "SYSTEM INFORMATION",
        "Serial #: ORV-1234",
        "Firmware Version: 9.2",
        "System Frequency: 1500 kHz",
        "Corrantis Ver: 1.20",
        "",
        "SYSTEM SETUP",
        "# of Cells: 4",
        "Cell Size: %.2f %s" % (25 * 0.01 * L, u["lu"]),
        "Blanking Distance: %.2f %s" % (10 * 0.01 * L, u["lu"]),
        "Measurement Mode: Discharge",
        "Azimuth: 90.0 deg",
        "Magnetic Declination: 12.5 deg",
        "Salinity: 0.5 ppt",
        "",
        "MEASUREMENT RESULTS",
        "",
        "   Distance from             Total depth                    Ice         Ice        Mean"
        "    Velocity                        ",
        "initial position       Width    of water        Time   thickness       depth    velocity"
        "  correction        Area   Discharge",
    ]
    lu = u["lu"]
    out.append("%16s%12s%12s%12s%12s%12s%12s%12s%12s%12s"
               % (lu, lu, lu, "s", lu, lu, u["vu"], "", u["au"], u["fq"]))
    out.append("-" * 124)
    n = len(STATIONS)
    width_sum = area_sum = q_sum = 0.0
    for i, s in enumerate(STATIONS):
        loc, st, en, edge, depth, ice_t, ice_d, _, _, speed, factor, area, q, _, first, last = s
        width = en * L - st * L
        width_sum += width
        area_sum += area * A
        q_sum += q * QF
        label = edge_label(i, n, edge, start_edge).ljust(4)
        time = "%12s" % "-" if edge else "%12d" % ((last - first + 1) * AVERAGING)
        out.append(label + f12(loc * L) + f12(width) + f12(depth * L) + time + f12(ice_t * L)
                   + f12(ice_d * L) + f12(speed * u["V"]) + f12(factor) + f12(area * A)
                   + f12(q * QF))
    out.append("-" * 124)
    out.append("TOTALS".ljust(16) + f12(width_sum) + " " * 72 + f12(area_sum) + f12(q_sum))
    out.append("-" * 124)
    out.append("")
    out += ["WEATHER", "Overcast, light wind", "", "COMMENTS", "Gauge read at start", ""]
    return lines_to_file(out)


def listing(kind, english):
    u = units(english)
    L, V, lu, vu = u["L"], u["V"], u["lu"], u["vu"]
    if kind == "true":
        title = "TRUE VELOCITY PROFILE DATA"
        h1 = "   Distance from|Total depth|" + "".join(
            "               Cell %3d            |" % c for c in range(1, CELLS + 1))
        h2 = "initial position|   of water|" + "      Depth|      Speed|  Direction|" * CELLS
        un = "%16s|%11s|" % (lu, lu) + ("%11s|%11s|%11s|" % (lu, vu, "deg")) * CELLS
        rule = "-" * 29 + "-" * 36 * CELLS
    elif kind == "norm":
        title = "NORMALIZED VELOCITY PROFILE DATA"
        h1 = "   Distance from|Total depth|" + "".join(
            "         Cell %3d      |" % c for c in range(1, CELLS + 1))
        h2 = "initial position|   of water|" + "      Depth|      Speed|" * CELLS
        un = "%16s|%11s|" % (lu, lu) + ("%11s|%11s|" % (lu, vu)) * CELLS
        rule = "-" * 29 + "-" * 24 * CELLS
    else:
        title = "TRUE VELOCITY PROFILE DATA"
        h1 = "     Profile       |   Distance from|Total depth|           |" + "".join(
            "                     Cell %3d                  |" % c for c in range(1, CELLS + 1))
        h2 = ("    Date/Time      |initial position|   of water|    Heading|"
              + "      Depth|  Velocity1|  Velocity2|  Velocity3|" * CELLS)
        un = ("dd/mm/yyyy hh:mm:ss|%16s|%11s|%11s|" % (lu, lu, "deg")
              + ("%11s|%11s|%11s|%11s|" % (lu, vu, vu, vu)) * CELLS)
        rule = "-" * 61 + "-" * 48 * CELLS
    out = [title, "", h1, h2, un, rule]
    for s, st in enumerate(STATIONS):
        loc, depth, edge, valid, first, last = st[0], st[4], st[3], st[13], st[14], st[15]
        k = int(valid + 0.5)
        if kind != "raw":
            line = "    " + f12(loc * L) + f12(depth * L)
            if not edge:
                for r in range(min(k, CELLS)):
                    if kind == "true":
                        line += (f12(cell_depth(r) * L) + f12(station_speed(s, r) * V)
                                 + f12(station_direction(s, r)))
                    else:
                        line += f12(cell_depth(r) * L) + f12(corrected_speed(s, r) * V)
            out.append(line)
            continue
        for p in range(first, last + 1):
            t = TIMES[p]
            if t is None:
                stamp = "%02d/%02d/%4d %02d:%02d:%02d     " % (0, 0, 0, 0, 0, 0)
            else:
                stamp = "%02d/%02d/%4d %02d:%02d:%02d     " % (13, 6, 2024, t[0], t[1], t[2])
            line = stamp + f12(loc * L) + f12(depth * L) + "       %5.1f" % heading(p)
            if not edge:
                for r in range(CELLS):
                    line += f12(cell_depth(r) * L)
                    for b in range(3):
                        line += f12(sample_velocity(p, b, r) * V) if r < k else f12(999.0)
            out.append(line)
    return lines_to_file(out)


def xml_doc(english):
    u = units(english)
    L, QF, A = u["L"], u["QF"], u["A"]
    lu = u["lu"]

    def el(name, unit, value):
        return "\r\n\t\t<%s unit=\"%s\">%s</%s>" % (name, unit, value, name)

    esc = SITE.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
    doc = "<?xml version=\"1.0\"?>"
    doc += "\r\n<?xml-stylesheet type=\"text/xsl\"?>\r\n<DISCHARGEMEASUREMENTSUMMARY>"
    doc += "\r\n<SITEINFORMATION>" + el("SITENAME", "none", esc)
    doc += el("SITENUMBER", "none", "08-123") + el("SITELOCATION", "none", "Old bridge")
    doc += "\r\n</SITEINFORMATION>\r\n<MEASUREMENTINFORMATION>" + el("MEASUREMENTNUMBER", "none", "7")
    doc += "\r\n</MEASUREMENTINFORMATION>\r\n<PERSONNELANDEQUIPMENT>"
    doc += el("PARTY", "none", "A. Berg") + el("BOATMOTORPLATFORM", "none", "Wading rod")
    doc += "\r\n</PERSONNELANDEQUIPMENT>\r\n<RATINGINFORMATION>"
    doc += el("RATINGDISCHARGE", u["qu"], "%.2f" % (2.0 * u["Q"]))
    doc += "\r\n</RATINGINFORMATION>\r\n<SYSTEMINFORMATION>"
    doc += el("SERIALNUMBER", "none", "ORV-1234") + el("FIRMWAREVERSION", "none", "9.2")
    doc += el("SYSTEMFREQUENCY", "kHz", "1500") + el("CORRANTISVER", "none", "1.20")
    doc += "\r\n</SYSTEMINFORMATION>\r\n<SYSTEMSETUP>"
    doc += el("NUMBEROFCELLS", "none", "4") + el("CELLSIZE", lu, "%.2f" % (25 * 0.01 * L))
    doc += el("BLANKINGDISTANCE", lu, "%.2f" % (10 * 0.01 * L))
    doc += el("MEASUREMENTMODE", "none", "Discharge") + el("AZIMUTH", "deg", "90.0")
    doc += el("MAGNETICDECLINATION", "deg", "12.5") + el("SALINITY", "ppt", "0.5")
    doc += "\r\n</SYSTEMSETUP>\r\n<x:stations xmlns:x=\"urn:stations\">"
    n = len(STATIONS)
    ws = asum = qs = 0.0
    for i, s in enumerate(STATIONS):
        loc, st, en, edge, depth, ice_t, ice_d, _, _, speed, factor, area, q, _, first, last = s
        width = en * L - st * L
        ws += width
        asum += area * A
        qs += q * QF
        doc += "\r\n\t<station id=\"%d\">" % i
        doc += el("edge", "none", edge_label(i, n, edge, 0) if edge else "NOEDGE")
        doc += el("distance", lu, "%.2f" % (loc * L)) + el("width", lu, "%.2f" % width)
        doc += el("depth", lu, "%.2f" % (depth * L))
        doc += el("time", "s", "0" if edge else "%d" % ((last - first + 1) * AVERAGING))
        doc += el("icethickness", lu, "%.2f" % (ice_t * L))
        doc += el("icedepth", lu, "%.2f" % (ice_d * L))
        doc += el("meanvelocity", u["vu"], "%.2f" % (speed * u["V"]))
        doc += el("velocitycorrection", "", "%.2f" % factor)
        doc += el("area", u["au"], "%.2f" % (area * A))
        doc += el("discharge", u["fq"], "%.2f" % (q * QF))
        doc += "\r\n\t</station>"
    doc += "\r\n\t<TOTALS>" + el("WIDTH", lu, "%.2f" % ws) + el("AREA", u["au"], "%.2f" % asum)
    doc += el("DISCHARGE", u["fq"], "%.2f" % qs) + "\r\n\t</TOTALS>"
    doc += "\r\n</x:stations>\r\n</DISCHARGEMEASUREMENTSUMMARY>\r\n"
    xml.dom.minidom.parseString(doc.encode("ascii"))  # must be well-formed
    return doc


def write(name, text):
    with open(name, "wb") as f:
        f.write(text.encode("ascii"))


write("summary_metric.rpt", summary(False))
write("summary_english.rpt", summary(True))
write("profiles_metric.true", listing("true", False))
write("profiles_metric.norm", listing("norm", False))
write("profiles_metric.raw", listing("raw", False))
write("profiles_english.true", listing("true", True))
write("profiles_english.raw", listing("raw", True))
write("summary_metric.xml", xml_doc(False))
write("summary_english.xml", xml_doc(True))
