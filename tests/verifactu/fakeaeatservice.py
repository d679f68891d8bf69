# A fake of the tax agency's submission service for the tests, on the
# loopback address: prints its port, then answers every submission: a
# record whose number starts with "B" rejected (code 1105), "A121" accepted
# with errors (code 2004), the rest accepted; the wait 60 s; each
# submission's record count appended to the log named by its argument.
import re, sys
from http.server import BaseHTTPRequestHandler, HTTPServer
log = sys.argv[1]
class Handler(BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers['Content-Length'])).decode('utf-8')
        records = re.findall(r'<sum1:(RegistroAlta|RegistroAnulacion)>.*?<sum1:(?:NumSerieFactura|NumSerieFacturaAnulada)>([^<]*)<', body, re.S)
        with open(log, 'a') as f:
            f.write('%d\n' % len(records))
        lines = ''
        for kind, number in records:
            op = 'Alta' if kind == 'RegistroAlta' else 'Anulacion'
            if number.startswith('B'):
                state = '<tikR:EstadoRegistro>Incorrecto</tikR:EstadoRegistro><tikR:CodigoErrorRegistro>1105</tikR:CodigoErrorRegistro><tikR:DescripcionErrorRegistro>Error en el bloque de Destinatarios</tikR:DescripcionErrorRegistro>'
            elif number == 'A121':
                state = '<tikR:EstadoRegistro>AceptadoConErrores</tikR:EstadoRegistro><tikR:CodigoErrorRegistro>2004</tikR:CodigoErrorRegistro><tikR:DescripcionErrorRegistro>Aviso</tikR:DescripcionErrorRegistro>'
            else:
                state = '<tikR:EstadoRegistro>Correcto</tikR:EstadoRegistro>'
            lines += ('<tikR:RespuestaLinea><tikR:IDFactura><tik:IDEmisorFactura>B12345678</tik:IDEmisorFactura>'
                      '<tik:NumSerieFactura>%s</tik:NumSerieFactura></tikR:IDFactura><tikR:Operacion><tik:TipoOperacion>%s'
                      '</tik:TipoOperacion></tikR:Operacion>%s</tikR:RespuestaLinea>') % (number, op, state)
        answer = ('<env:Envelope xmlns:env="http://schemas.xmlsoap.org/soap/envelope/" xmlns:tikR="urn:r" xmlns:tik="urn:t">'
                  '<env:Body><tikR:RespuestaRegFactuSistemaFacturacion><tikR:CSV>A-TEST123</tikR:CSV>'
                  '<tikR:TiempoEsperaEnvio>60</tikR:TiempoEsperaEnvio><tikR:EstadoEnvio>ParcialmenteCorrecto</tikR:EstadoEnvio>'
                  '%s</tikR:RespuestaRegFactuSistemaFacturacion></env:Body></env:Envelope>') % lines
        data = answer.encode('utf-8')
        self.send_response(200)
        self.send_header('Content-Type', 'text/xml; charset=utf-8')
        self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        self.wfile.write(data)
    def log_message(self, *args):
        pass
server = HTTPServer(('127.0.0.1', 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
