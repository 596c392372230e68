// The benchmark's documents written with PDFBox 2 (a peer, for comparison).
import java.io.BufferedOutputStream;
import java.io.FileOutputStream;
import java.io.OutputStream;
import org.apache.pdfbox.pdmodel.PDDocument;
import org.apache.pdfbox.pdmodel.PDPage;
import org.apache.pdfbox.pdmodel.PDPageContentStream;
import org.apache.pdfbox.pdmodel.common.PDRectangle;
import org.apache.pdfbox.pdmodel.font.PDType1Font;

public class PdfboxPeer implements JavaBench.Writer {
  static final float K = 0.5522847f;
  static final float[][] DASHES = {{3, 2}, {6, 3}, {1, 1}, {8, 2, 2, 2}};

  @Override
  public void text(String path, int pages, String[] lines) throws Exception {
    try (PDDocument doc = new PDDocument()) {
      for (int p = 0; p < pages; ++p) {
        PDPage page = new PDPage(new PDRectangle(595.3f, 841.9f));
        doc.addPage(page);
        try (PDPageContentStream cs = new PDPageContentStream(doc, page)) {
          cs.beginText();
          cs.setFont(PDType1Font.HELVETICA, 10);
          cs.newLineAtOffset(50, 800);
          for (int l = 0; l < 60; ++l) {
            if (l != 0)
              cs.newLineAtOffset(0, -12.5f);
            cs.showText(lines[p * 60 + l]);
          }
          cs.endText();
        }
      }
      try (OutputStream out = new BufferedOutputStream(new FileOutputStream(path), 1 << 16)) {
        doc.save(out);
      }
    }
  }

  @Override
  public void vector(String path, int pages, double[] v) throws Exception {
    try (PDDocument doc = new PDDocument()) {
      int k = 0;
      for (int p = 0; p < pages; ++p) {
        PDPage page = new PDPage(new PDRectangle(595.3f, 841.9f));
        doc.addPage(page);
        try (PDPageContentStream cs = new PDPageContentStream(doc, page)) {
          for (int i = 0; i < 400; ++i, k += 8) {
            cs.setLineWidth((float) v[k]);
            int dash = (int) v[k + 1];
            cs.setLineDashPattern(dash == 4 ? new float[0] : DASHES[dash], dash == 4 ? 0 : (float) v[k + 2]);
            float x = (float) v[k + 3], y = (float) v[k + 4], a = (float) v[k + 5],
                b = (float) v[k + 6], c = (float) v[k + 7];
            switch (i % 4) {
              case 0:
                cs.moveTo(x, y);
                cs.lineTo(a, b);
                cs.stroke();
                break;
              case 1:
                cs.addRect(x, y, a, b);
                if (c < 0.5)
                  cs.fillAndStroke();
                else
                  cs.stroke();
                break;
              case 2:
                float r = a, kr = K * a;
                cs.moveTo(x - r, y);
                cs.curveTo(x - r, y + kr, x - kr, y + r, x, y + r);
                cs.curveTo(x + kr, y + r, x + r, y + kr, x + r, y);
                cs.curveTo(x + r, y - kr, x + kr, y - r, x, y - r);
                cs.curveTo(x - kr, y - r, x - r, y - kr, x - r, y);
                if (c < 0.5)
                  cs.fill();
                else
                  cs.stroke();
                break;
              default:
                cs.moveTo(x, y);
                cs.curveTo(x, y, a, b, c, x);
                cs.stroke();
                break;
            }
          }
        }
      }
      try (OutputStream out = new BufferedOutputStream(new FileOutputStream(path), 1 << 16)) {
        doc.save(out);
      }
    }
  }
}
