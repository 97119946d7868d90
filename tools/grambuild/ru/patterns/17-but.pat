# Запятая перед противительными союзами «но» и «а» внутри предложения.
rule 17
entry 180i "Запятая перед но"
# report: Он устал но продолжал работать.
# pass: Он устал, но продолжал работать.
record
  trigger но/3 ^A
  pattern anchor 1 min 2: _ report"," bound
end
entry 181a "Запятая перед а"
# report: Он работает а она отдыхает.
# pass: Он работает, а она отдыхает.
record
  pattern min 3: #520 p"" report"," "а" _
end
